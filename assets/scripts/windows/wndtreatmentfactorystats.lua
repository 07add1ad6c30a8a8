-- The treatment factory's statistics window: the outcome, the baskets
-- filled and the treatments gathered, one row per treatment reached (the
-- window places the rows); the button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFont = { "fonts/arial_rounded.mvec", 26, kInk }

MakeDialog
{
  WndTreatmentFactoryStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 800, h = 560,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 1.75 },
    QvrText
    {
      name = "txtTitle", x = 40, y = 30, w = 720, h = 44, label = "dialog_sublevel_stats_title",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
    },
    QvrText
    {
      name = "txtStageCompletion", x = 40, y = 84, w = 720, h = 40, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.55, 0.25, 0.05, 1) },
    },
    QvrText { name = "lblBaskets", x = 60, y = 160, w = 290, h = 36, label = "stats_baskets", font = kFont },
    QvrText { name = "txtBasketsFilled", x = 360, y = 160, w = 120, h = 36, label = "#0", font = kFont },
    Bitmap { name = "bmpChocolate", x = 580, y = 295, image = "common/stations/treatments/chocolate" },
    Bitmap { name = "bmpChocolateMultiplier", x = 640, y = 305, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtChocolateGathered", x = 680, y = 302, w = 90, h = 30, label = "#0", font = kFont },
    Bitmap { name = "bmpButter", x = 580, y = 370, image = "common/stations/treatments/butter" },
    Bitmap { name = "bmpButterMultiplier", x = 640, y = 380, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtButterGathered", x = 680, y = 377, w = 90, h = 30, label = "#0", font = kFont },
    Bitmap { name = "bmpAloe", x = 580, y = 445, image = "common/stations/treatments/aloe" },
    Bitmap { name = "bmpAloeMultiplier", x = 640, y = 455, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtAloeGathered", x = 680, y = 452, w = 90, h = 30, label = "#0", font = kFont },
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
