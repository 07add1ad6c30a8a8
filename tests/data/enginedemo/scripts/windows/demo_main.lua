-- A demo screen built from the window types the engine has so far: panels
-- placed with the geometry encodings, a style chain, a group and a hot key.

local panelStyle = { w = 200, h = 120 }

MakeDialog
{
  SetStyle(panelStyle),
  Window
  {
    name = "header",
    x = 20, y = 20, w = kMax - 20, h = 40,
  },
  Window
  {
    name = "left",
    x = 20, y = kCenter,
    Window { name = "leftInner", x = kCenter, y = kCenter, w = 100, h = 60 },
  },
  Window
  {
    name = "right",
    x = kMax - 20, y = kCenter, align = kHAlignRight,
  },
  AppendStyle({ h = 30 }),
  Group
  {
    Window { name = "footer", x = kCenter, y = kMax - 10, align = kVAlignBottom },
  },
}

RegisterHotkey("@q", "right")
SetState(kLevel, "demo")
