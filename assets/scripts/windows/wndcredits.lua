-- The credits: the lines of credits/credits.txt (separated by '|') scroll up
-- over the panel, between its top and Close, and start over once the last
-- has gone.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap { name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel_medium" },
  WndCredits
  {
    name = "credits", x = 0, y = 0, w = 1024, h = 768,
    creditsFile = "scripts/windows/credits/credits.txt",
    font = "fonts/arial_rounded.mvec", fontSize = 28, color = { 0.11, 0.30, 0.33, 1 },
    initialPosY = 470, initialPosX = 0, finalPosY = 200, speed = 40,
    QvrButton
    {
      name = "btnClose", x = kCenter, y = 522, label = "dialog_close", graphics = kFaces,
      default = true, cancel = true,
      font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
      command = function() CloseWindow(true) end,
    },
  },
}
