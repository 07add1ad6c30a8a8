-- The player change: one radio button per player, named as the player, with
-- its label "lbl<name>". OK (or Enter) makes the chosen player current;
-- Delete removes the chosen one after a question (whose Enter answers No);
-- New asks for a new player's name; Cancel (or Escape) leaves whoever plays
-- as they were. The screen flow opens the window again after Delete and New
-- (answers "reopen" and "new").

local kInk = FColor(0.11, 0.30, 0.33, 1)
-- Four buttons share the panel's width.
local kFaces =
{
  "common/gui/qvr_button_medium_up", "common/gui/qvr_button_medium_over", "common/gui/qvr_button_medium_down",
}
-- Named apart from the library's kRadio, the button type these rows use.
local kRadioFaces = { "widgets/radio0", "widgets/radio1", "widgets/radio2", "widgets/radio3" }

-- Where the first button and label go, the spacing of the rows, and how
-- many rows fit above the buttons: a longer list scrolls by the slider
-- beside it (and the mouse wheel).
cbxPy = 84
lblPy = 85
space = 40
rowsShown = 6

local function Choose()
  local slot = GetSelectedPlayer()
  if slot >= 0 then
    ChangeUser(slot)
    LoadUserData()
  end
  CloseWindow(true)
end

-- A player's whole progress goes with them: asked first.
local function Delete()
  local slot = GetSelectedPlayer()
  if slot < 0 then return end
  -- The name as typed, also one that begins with "%".
  gQuestionText = GetStringWithText("changeplayer_delete_question", GetUserName(slot))
  gQuestionDestroys = true
  if DoModal("scripts/windows/dialogs/question.lua") ~= true then return end
  DeleteUser(slot)
  LoadUserData()
  CloseWindow("reopen")
end

local function ActionButton(name, x, label, command, keys)
  local t =
  {
    name = name, x = x, y = 340, w = 140, h = 56, label = label, graphics = kFaces, sound = "audio/sfx/sfx_pop.ogg",
    font = { "fonts/arial_rounded.mvec", 22, FColor(1, 1, 1, 1) }, command = command,
  }
  for key, on in pairs(keys or {}) do t[key] = on end
  return QvrButton(t)
end

local rows = { BeginGroup() }
for slot = 0, UserCount() - 1 do
  local name = GetUserName(slot)
  table.insert(rows, Button { name = name, type = kRadio, x = 180, y = 0, graphics = kRadioFaces })
  table.insert(rows, Text
  {
    name = "lbl" .. name, x = 224, y = 0, w = 360, h = 30, label = "#" .. name, flags = kVAlignCenter,
    font = { "fonts/arial.mvec", 22, kInk },
  })
end

-- OK and Cancel go opposite ways: the click that opened the window answers
-- neither.
SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndChangePlayer
  {
    name = "changeplayer", x = kCenter, y = kCenter, w = 672, h = 420,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel_medium" },
    Text
    {
      name = "heading", x = kCenter, y = 24, w = 600, h = 44, label = "changeplayer_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
    },
    Group(rows),
    -- Beside the rows, from the first one's top to the last one's bottom.
    Slider
    {
      name = "playerScroll", x = 612, y = cbxPy, w = 28, h = (rowsShown - 1) * space + 32, hslider = false,
      railtop = "common/gui/rail_top", railmid = "common/gui/rail_mid", railbot = "common/gui/rail_bot",
      sliderimage = "common/gui/slider_thumb", sliderrollimage = "common/gui/slider_thumb_over",
    },
    ActionButton("btnOK", 22, "dialog_ok", Choose, { default = true }),
    ActionButton("btnDelete", 184, "changeplayer_delete", Delete),
    ActionButton("btnNew", 346, "changeplayer_new", function() CloseWindow("new") end),
    ActionButton("btnCancel", 508, "dialog_cancel", function() CloseWindow("cancel") end, { cancel = true }),
  },
}

UpdatePlayerGUI()
if GetSelectedPlayer() < 0 then SelectFirstValidPlayer() end
