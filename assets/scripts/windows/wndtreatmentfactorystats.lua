-- The treatment factory's statistics window: the outcome, the baskets
-- filled and the treatments gathered, one row per treatment reached (the
-- window places the rows around its point (580, 370)); the button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kLabelFont = { "fonts/arial_rounded.mvec", 20, kInk }
local kValueFont = { "fonts/arial_rounded.mvec", 26, kInk }

-- Every minigame's statistics window has the same panel: the title and the
-- outcome across the top, the rows of labels and values below them (left
-- of the mentor when there is one, else in the middle), Continue at the
-- bottom, where it stands for every minigame.
local function Row(label, labelText, value, valueText, y, x)
  return Group
  {
    QvrText { name = label, x = x, y = y, w = 280, h = 40, label = labelText, flags = kVAlignCenter, font = kLabelFont },
    QvrText { name = value, x = x + 290, y = y, w = 110, h = 40, label = valueText, flags = kVAlignCenter, font = kValueFont },
  }
end

local function Heading(title)
  return Group
  {
    QvrText
    {
      name = "txtTitle", x = 48, y = 28, w = 700, h = 48, label = title,
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
    },
    QvrText
    {
      name = "txtStageCompletion", x = 48, y = 84, w = 700, h = 44, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.55, 0.25, 0.05, 1) },
    },
  }
end

local kContinue = Button
{
  name = "btnStatsContinue", x = kCenter, y = 516, w = 220, h = 56, close = true, default = true, cancel = true,
  graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
  Text
  {
    name = "label", x = 0, y = 0, w = 220, h = 52, label = "stats_continue", flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
  },
}

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndTreatmentFactoryStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 800, h = 600,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel_large" },
    Heading("dialog_sublevel_stats_title"),
    Row("lblBaskets", "stats_baskets", "txtBasketsFilled", "#0", 180, 56),
    Bitmap { name = "bmpChocolate", x = 580, y = 295, image = "common/stations/treatments/chocolate" },
    Bitmap { name = "bmpChocolateMultiplier", x = 640, y = 305, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtChocolateGathered", x = 680, y = 302, w = 90, h = 34, label = "#0", font = kValueFont },
    Bitmap { name = "bmpButter", x = 580, y = 370, image = "common/stations/treatments/butter" },
    Bitmap { name = "bmpButterMultiplier", x = 640, y = 380, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtButterGathered", x = 680, y = 377, w = 90, h = 34, label = "#0", font = kValueFont },
    Bitmap { name = "bmpAloe", x = 580, y = 445, image = "common/stations/treatments/aloe" },
    Bitmap { name = "bmpAloeMultiplier", x = 640, y = 455, image = "common/stations/overlays/quantity" },
    QvrText { name = "txtAloeGathered", x = 680, y = 452, w = 90, h = 34, label = "#0", font = kValueFont },
    kContinue,
  },
}
