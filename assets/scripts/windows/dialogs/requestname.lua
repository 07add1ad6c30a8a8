-- The name request: a new player types a name; OK adds the player, makes it
-- current and loads its (fresh) progress. An empty name or one in use is
-- refused with a line saying so, and the dialog stays.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local function Accept()
  local name = GetLabel("entry")
  if name == "" or UserExists(name) or not InsertUser(name) then
    SetLabel("status", GetString("requestname_refused"))
    return
  end
  LoadUserData()
  -- The menu behind welcomes the new player by name.
  EnableWindow("welcome", true)
  CloseWindow(true)
end

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndUserName
  {
    -- The game's text edit hands Enter to the window of this name.
    name = "WndUserName", x = kCenter, y = kCenter, w = 480, h = 300,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel" },
    Text
    {
      name = "question", x = kCenter, y = 30, w = 420, h = 40, label = "requestname_question",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, kInk },
    },
    Bitmap { image = "widgets/field", x = 80, y = 96 },
    TextEdit
    {
      name = "entry", x = 90, y = 100, w = 300, h = 28, length = 15, utf8 = true, ignore = "<>|",
      font = { "fonts/arial.mvec", 20, FColor(0.08, 0.08, 0.12, 1) },
    },
    Text
    {
      name = "status", x = kCenter, y = 150, w = 420, h = 28, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, kInk },
    },
    QvrButton
    {
      name = "btnOK", x = kCenter, y = 196, label = "dialog_ok", graphics = kFaces,
      font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
      command = Accept,
    },
  },
}

RealSetFocus("entry")
