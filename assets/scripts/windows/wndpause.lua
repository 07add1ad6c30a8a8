-- The pause window of the spa level. Its panel is named "pausemenu": while it is
-- open the game neither pauses again nor opens a second one. Resume (or
-- Escape) goes back to the game, Options opens the options over it, and
-- Back to the map leaves after a question that says what leaving loses
-- where it is asked (the running activity's): the game object ends the
-- running activity and brings the level selector back.

local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

-- The paused game falls silent but for its music until it runs again.
if PauseEffects then PauseEffects() end

local function Leave()
  gQuestionText = GetString(GetLeaveQuestion())
  if DoModal("scripts/windows/dialogs/question.lua") ~= true then return end
  CloseWindow()
  ReturnToLevelSelector()
end

local function Choice(name, y, label, t)
  t.name = name
  t.x = kCenter
  t.y = y
  t.w = 220
  t.h = 56
  t.graphics = kButtonFaces
  table.insert(t, Text
  {
    name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
  })
  return Button(t)
end

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "pausemenu", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 16, w = 420, h = 60, label = "pause_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.11, 0.30, 0.33, 1) },
    },
    Choice("btnResume", 84, "pause_resume", { close = true, default = true, cancel = true }),
    Choice("btnOptions", 150, "pause_options",
           { command = function() DoModal("scripts/windows/wndoptions.lua") end }),
    Choice("btnLeave", 216, "pause_leave", { command = Leave }),
  },
}
