-- The statistics window of the sandalwood garden: the outcome, the rows the
-- gardener completed, the reward per row and the incense made, with the
-- mentor's picture; the button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFont = { "fonts/arial_rounded.mvec", 26, kInk }

MakeDialog
{
  WndSandalwoodStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 672, h = 420,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 1.4 },
    Bitmap { name = "bmpMentor", x = 470, y = 150, image = "level/sandalwood/texture/mentor" },
    QvrText
    {
      name = "txtTitle", x = 56, y = 30, w = 560, h = 44, label = "sandalwood_stats_title",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
    },
    QvrText
    {
      name = "txtStageCompletion", x = 56, y = 84, w = 560, h = 40, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.55, 0.25, 0.05, 1) },
    },
    QvrText { name = "lblCorrect", x = 60, y = 160, w = 260, h = 36, label = "correct_catches", font = kFont },
    QvrText { name = "txtCorrect", x = 330, y = 160, w = 120, h = 36, label = "#0", font = kFont },
    QvrText { name = "lblMultiplier", x = 60, y = 210, w = 260, h = 36, label = "stats_reward_per_row", font = kFont },
    QvrText { name = "txtMultiplier", x = 330, y = 210, w = 120, h = 36, label = "#x 1", font = kFont },
    QvrText { name = "lblIncense", x = 60, y = 260, w = 260, h = 36, label = "points", font = kFont },
    QvrText { name = "txtIncense", x = 330, y = 260, w = 120, h = 36, label = "#x 0", font = kFont },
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
