-- How to play: the pages fill "ContentWindow" ("FillContentWindow").

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndInstructions
  {
    name = "instructions", x = kCenter, y = kCenter, w = 800, h = 600,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel_large" },
    Text
    {
      name = "heading", x = kCenter, y = 20, w = 600, h = 44, label = "instructions_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
    },
    -- The pages are as large as this.
    Window { name = "ContentWindow", x = 40, y = 76, w = 716, h = 432 },
    QvrButton
    {
      name = "btnClose", x = kCenter, y = 520, label = "dialog_close", graphics = kFaces,
      default = true, cancel = true,
      font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
      command = function() CloseWindow(true) end,
    },
  },
}
