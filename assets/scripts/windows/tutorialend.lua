-- Ends a minigame's tutorial round. The minigame puts its closing hint into
-- "txtTutorialComplete" inside "TutorialWindowComplete"; while this window
-- is open the game does not pause on losing the foreground.

MakeDialog
{
  Bitmap
  {
    name = "TutorialWindowComplete", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "txtTutorialComplete", x = kCenter, y = 60, w = 420, h = 120, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 26, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnTutorialDone", x = kCenter, y = 200, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "#OK", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
