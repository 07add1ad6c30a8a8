-- The results of a sublevel. Until the statistics window exists it says
-- that the day is over; a click goes on.

MakeDialog
{
  Bitmap
  {
    name = "WndLevelStatsPanel", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "txtTitle", x = kCenter, y = 60, w = 420, h = 80, label = "level_stats_title",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 34, FColor(0.11, 0.30, 0.33, 1) },
    },
    Text
    {
      name = "txtSaved", x = kCenter, y = 140, w = 420, h = 60, label = "level_stats_saved",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 22, FColor(0.2, 0.25, 0.27, 1) },
    },
    Button
    {
      name = "btnContinue", x = kCenter, y = 220, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
