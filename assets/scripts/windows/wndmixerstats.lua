-- The mixer's statistics window: the outcome, the bottles produced and the
-- treatments given (the rows of treatments not reached yet are hidden by
-- the window), with the mentor; the button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFont = { "fonts/arial_rounded.mvec", 26, kInk }

MakeDialog
{
  WndMixerStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 840, h = 525,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 1.75 },
    QvrText
    {
      name = "txtTitle", x = 60, y = 30, w = 720, h = 44, label = "dialog_sublevel_stats_title",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
    },
    QvrText
    {
      name = "txtStageCompletion", x = 60, y = 84, w = 720, h = 40, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.55, 0.25, 0.05, 1) },
    },
    Bitmap { name = "bmpMentor", x = 600, y = 150, image = "level/mixer/texture/mentor" },
    QvrText { name = "lblWheels", x = 60, y = 150, w = 290, h = 36, label = "stats_bottles", font = kFont },
    QvrText { name = "txtWheels", x = 360, y = 150, w = 120, h = 36, label = "#0", font = kFont },
    Bitmap { name = "bmpChocolate", x = 200, y = 250, image = "common/stations/treatments/chocolate" },
    QvrText { name = "txtTreatmentsChocolate", x = 140, y = 262, w = 56, h = 30, label = "#x 0", flags = kHAlignRight, font = kFont },
    Bitmap { name = "bmpAloe", x = 360, y = 250, image = "common/stations/treatments/aloe" },
    QvrText { name = "txtTreatmentsAloe", x = 300, y = 262, w = 56, h = 30, label = "#x 0", flags = kHAlignRight, font = kFont },
    Bitmap { name = "bmpButter", x = 520, y = 250, image = "common/stations/treatments/butter" },
    QvrText { name = "txtTreatmentsButter", x = 460, y = 262, w = 56, h = 30, label = "#x 0", flags = kHAlignRight, font = kFont },
    Button
    {
      name = "btnStatsContinue", x = kCenter, y = 460, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "stats_continue", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
