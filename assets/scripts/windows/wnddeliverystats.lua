-- The delivery truck's statistics window: the outcome, the teas delivered,
-- the crashes and the teas gained; the button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFont = { "fonts/arial_rounded.mvec", 26, kInk }

MakeDialog
{
  WndDeliveryTruckStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 672, h = 420,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 1.4 },
    QvrText
    {
      name = "txtTitle", x = 56, y = 30, w = 560, h = 44, label = "dialog_sublevel_stats_title",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
    },
    QvrText
    {
      name = "txtStageCompletion", x = 56, y = 84, w = 560, h = 40, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.55, 0.25, 0.05, 1) },
    },
    QvrText { name = "lblTeas", x = 60, y = 160, w = 290, h = 36, label = "stats_teas_gathered", font = kFont },
    QvrText { name = "txtTeasGathered", x = 360, y = 160, w = 120, h = 36, label = "#0", font = kFont },
    QvrText { name = "lblCrashes", x = 60, y = 210, w = 290, h = 36, label = "stats_crashes", font = kFont },
    QvrText { name = "txtCrashes", x = 360, y = 210, w = 120, h = 36, label = "#0", font = kFont },
    QvrText { name = "lblGained", x = 60, y = 260, w = 290, h = 36, label = "stats_teas_gained", font = kFont },
    QvrText { name = "txtTeasGained", x = 360, y = 260, w = 120, h = 36, label = "#0", font = kFont },
    Button
    {
      name = "btnStatsContinue", x = kCenter, y = 340, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "stats_continue", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
