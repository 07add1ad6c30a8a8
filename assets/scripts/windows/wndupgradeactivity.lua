-- The upgrade shop's screen, run under "WndGameParent": the cash, the
-- sublevel's purchase hint and the finish button that ends the shop.

local kFont = { "fonts/arial_rounded.mvec", 28, FColor(1, 1, 1, 1) }
local kFaces =
{
  "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down",
  "common/gui/qvr_button_disabled",
}

MakeDialog
{
  WndUpgradeActivity
  {
    name = "WndUpgradeActivity", x = 0, y = 0, w = 1024, h = 768, bgm = "audio/music/loop_10s.ogg",
    Text { name = "txtCash", x = 20, y = 14, w = 240, h = 36, label = "#$0.00", font = kFont },
    QvrBitmap { name = "imgHint", x = 262, y = 8, image = "common/gui/panel" },
    Text { name = "txtHint", x = 280, y = 14, w = 460, h = 36, label = "#", font = kFont },
    QvrButton
    {
      name = "btnFinish", x = 884, y = 700, w = 120, h = 56, graphics = kFaces, label = "shop_finish",
      font = kFont, command = function() DestroyUpgradeWindow() end,
    },
  },
}
