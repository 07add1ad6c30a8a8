-- The end of the game: the last day of the last city passed. It takes the
-- place of the level selector for once; Continue goes on to it, where every
-- day can be played again.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

MakeDialog
{
  Bitmap
  {
    name = "background", x = 0, y = 0, image = "common/screens/menu_background",
    Bitmap
    {
      name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel_large",
      Text
      {
        name = "txtEndingTitle", x = kCenter, y = 40, w = 700, h = 56, label = "ending_title",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 36, kInk },
      },
      Bitmap { name = "bmpVeza", x = 64, y = 150, image = "common/screens/stats/veza_agree" },
      Text
      {
        name = "txtEndingText", x = 280, y = 130, w = 460, h = 280, label = "ending_text",
        flags = kVAlignCenter, font = { "fonts/arial.mvec", 24, kInk },
      },
      QvrButton
      {
        name = "btnContinue", x = kCenter, y = 516, label = "stats_continue", graphics = kFaces,
        default = true, cancel = true,
        font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
        command = function() SwapToModalWithTransition("wndlevelselectorx.lua") end,
      },
    },
  },
}
