-- The time-up window of a minigame: the countdown has run out, or the game
-- ended early and the minigame has put the reason in the heading. Closing
-- it lets the minigame go on to its statistics.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "WndTimeUp", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 60, w = 420, h = 80, label = "timeup_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnTimeUpOk", x = kCenter, y = 200, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
