-- The delivery truck's statistics window: the outcome, the teas on the
-- truck at the end, the crashes and the teas gained; the button closes it.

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
  WndDeliveryTruckStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 800, h = 600,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel_large" },
    Heading("dialog_sublevel_stats_title"),
    Row("lblTeas", "stats_teas_gathered", "txtTeasGathered", "#0", 180, 200),
    Row("lblCrashes", "stats_crashes", "txtCrashes", "#0", 236, 200),
    Row("lblGained", "stats_teas_gained", "txtTeasGained", "#0", 292, 200),
    kContinue,
  },
}
