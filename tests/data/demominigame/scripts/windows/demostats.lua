-- The statistics window of the demo minigame. A real minigame's statistics
-- window is a "WndEndOfGameStats" that fills itself with the outcome; the
-- demo only shows that the game has ended and closes on the button.

MakeDialog
{
  Bitmap
  {
    name = "WndDemoStats", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 60, w = 420, h = 80, label = "#Well done",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnStatsContinue", x = kCenter, y = 200, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "stats_continue", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
