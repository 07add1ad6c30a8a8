-- Opens a minigame's tutorial round: the player reads how to play, then
-- plays while the tutorial's pop-ups guide; the finish button ends the round.
-- The spa level puts its sublevel's description into "txtTutorialDesc".

MakeDialog
{
  Bitmap
  {
    name = "TutorialWindow", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "txtTutorialDesc", x = kCenter, y = 60, w = 420, h = 120, label = "#Tutorial: follow the hints.",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 26, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnStartTutorial", x = kCenter, y = 200, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "#OK", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
