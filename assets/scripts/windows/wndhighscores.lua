-- The five best scores of all players, best first.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local content =
{
  name = "highscores", x = kCenter, y = kCenter, w = 672, h = 420,
  Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel_medium" },
  Text
  {
    name = "heading", x = kCenter, y = 24, w = 500, h = 44, label = "highscores_heading",
    flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
  },
  QvrButton
  {
    name = "btnClose", x = kCenter, y = 338, label = "dialog_close", graphics = kFaces, close = true,
    default = true, cancel = true,
    font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
    command = function() CloseWindow(true) end,
  },
}
for i = 0, 4 do
  local y = 82 + i * 48
  table.insert(content, Text
  {
    name = "txtPlayerName" .. i, x = 90, y = y, w = 300, h = 36, label = "#", flags = kVAlignCenter,
    font = { "fonts/arial.mvec", 24, kInk },
  })
  table.insert(content, Text
  {
    name = "txtPlayerScore" .. i, x = 398, y = y, w = 180, h = 36, label = "#", flags = kHAlignRight + kVAlignCenter,
    font = { "fonts/arial.mvec", 24, kInk },
  })
end

MakeDialog { Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true }, WndHighScores(content) }
