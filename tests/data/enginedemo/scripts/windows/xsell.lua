-- The cross-promotion panel. Its texts and links come from xsell/xsell.xml;
-- clicking an entry's link presses the button of the same name.
local ink = Color(34, 44, 64)
local function Entry(n)
  local y = 70 + (n - 1) * 42
  return Group {
    Text { name = "descrip" .. n, x = 24, y = y, w = 400, h = 40, label = "",
           font = { "fonts/arial.mvec", 15, ink } },
    -- Placed by its centre once the panel is filled.
    Button { name = "xsellbutton" .. n, x = 490, y = y + 14, scale = 0.5,
             graphics = { "widgets/push0", "widgets/push1", "widgets/push2" },
             command = function() LaunchGameLink(n) end,
             Text { name = "label", x = 0, y = 0, w = 80, h = 22, flags = 5, label = "#Visit",
                    font = { "fonts/arial.mvec", 13, Color(255, 255, 255) } } },
  }
end

MakeDialog {
  XSellWindow { x = kCenter, y = kCenter, w = 560, h = 420, autoexpand = true,
    Bitmap { image = "widgets/xsell_panel", alpha = true },
    Text { name = "centertext1", x = 20, y = 14, w = 520, h = 30, flags = 1, label = "",
           font = { "fonts/arial_rounded.mvec", 22, ink } },
    Text { name = "centertext2", x = 20, y = 42, w = 520, h = 24, flags = 1, label = "",
           font = { "fonts/arial.mvec", 15, ink } },
    Entry(1), Entry(2), Entry(3), Entry(4), Entry(5), Entry(6), Entry(7),
    Bitmap { name = "sitelogo", x = 90, y = 388, image = "widgets/xsell_logo", alpha = true },
    Button { name = "gamesite", x = 280, y = 388, scale = 0.5,
             graphics = { "widgets/push0", "widgets/push1", "widgets/push2" },
             command = function() LaunchGameLink(0) end,
             Text { name = "label", x = 0, y = 0, w = 80, h = 22, flags = 5, label = "#Our site",
                    font = { "fonts/arial.mvec", 13, Color(255, 255, 255) } } },
    Button { name = "close", x = 450, y = 377, scale = 0.5, close = true, cancel = true,
             graphics = { "widgets/push0", "widgets/push1", "widgets/push2" },
             Text { name = "label", x = 0, y = 0, w = 80, h = 22, flags = 5, label = "#Close",
                    font = { "fonts/arial.mvec", 13, Color(255, 255, 255) } } },
  },
}
SetupXSell()
