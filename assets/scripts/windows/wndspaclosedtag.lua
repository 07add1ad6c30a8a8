-- The "closed" tag on the spa's door after closing time. The level runs it
-- inside the closing-time notice's level, so a click on either takes both
-- down.

MakeDialog
{
  Button
  {
    name = "closeTagWindow", x = 402, y = 560, w = 220, h = 56, close = true, default = true, cancel = true,
    graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
    Text
    {
      name = "txtClosed", x = 0, y = 0, w = 220, h = 52, label = "spa_closed", flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
    },
  },
}
