-- The upgrade shop's screen, run under "WndGameParent": the cash and the
-- sublevel's purchase hint on the bar across the top, the finish button
-- that ends the shop on the bar across the bottom. The floor between the
-- bars stays free, so every station and its price tag shows. The top left
-- corner is the watermark's.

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
    Text { name = "txtCash", x = 20, y = 22, w = 200, h = 36, label = "#$0.00", flags = kVAlignCenter, font = kFont },
    -- The hint's leaf, hidden when the sublevel has no hint.
    QvrBitmap { name = "imgHint", x = 236, y = 8, image = "common/screens/tutorial/leaf_icon" },
    Text
    {
      name = "txtHint", x = 286, y = 8, w = 700, h = 48, label = "#", flags = kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 22, FColor(1, 1, 1, 1) },
    },
    QvrButton
    {
      name = "btnFinish", x = 804, y = 706, graphics = kFaces, label = "shop_finish",
      font = kFont, command = function() DestroyUpgradeWindow() end,
    },
  },
}
