-- The dress-up screen's buttons and texts, run over the game window: Save
-- keeps the clothes, Default puts the default clothes on, Back leaves the
-- screen; the description text shows the garment under the pointer.

-- Faces as wide as the buttons, so that the labels show whole.
local kFaces =
{
  "common/gui/qvr_button_medium_up", "common/gui/qvr_button_medium_over", "common/gui/qvr_button_medium_down",
  "common/gui/qvr_button_medium_disabled",
}
local kButtonFont = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kInk = FColor(0.11, 0.30, 0.33, 1)

-- Clothes put on since the last Save would go with the screen: Back asks
-- first, with the question the pause's way back to the map asks here.
local function Back()
  if HasUnsavedClothes() then
    gQuestionText = GetString(GetLeaveQuestion())
    if DoModal("scripts/windows/dialogs/question.lua") ~= true then return end
  end
  Close()
end

MakeDialog
{
  QvrText
  {
    name = "txtTitleDescription", x = 12, y = 30, w = 300, h = 44, label = "customization_title",
    font = { "fonts/arial_rounded.mvec", 34, kInk },
  },
  QvrText
  {
    name = "txtDescription", x = 12, y = 216, w = 190, h = 160, label = "#",
    font = { "fonts/arial_rounded.mvec", 18, kInk },
  },
  QvrButton
  {
    name = "customApply", x = 480, y = 530, w = 140, h = 56, graphics = kFaces, label = "customization_apply",
    font = kButtonFont, command = function() Save() end,
  },
  QvrButton
  {
    name = "txtResetCustomization", x = 640, y = 530, w = 140, h = 56, graphics = kFaces,
    label = "customization_reset", font = kButtonFont, command = function() SetDefaultClothes() end,
  },
  QvrButton
  {
    name = "txtBackCustomization", x = 800, y = 530, w = 140, h = 56, graphics = kFaces,
    label = "customization_back", font = kButtonFont, command = Back,
  },
}
