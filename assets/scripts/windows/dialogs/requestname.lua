-- The name request: a new player types a name; OK adds the player, makes it
-- current and loads its (fresh) progress. An empty name (blanks alone count
-- as none, and leave the field empty), or one in use, is refused with a line
-- saying which, and the dialog stays. While somebody plays already, Cancel
-- (or Escape) closes it without a new player; the first player's name cannot
-- be left out.
--
-- The field takes any letter the fonts draw, up to the 15 bytes a name has
-- in the high-score table, so the name shows alike everywhere. What it
-- refuses is told on the status line: a full field, a letter the fonts lack,
-- the markup characters "<" and ">", the backslash (the markup's escape,
-- which would hide itself) and "|".

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }
local kCanCancel = UserCount() > 0

local function Accept()
  local name = TrimName(GetLabel("entry"))
  if name == "" then
    -- Blanks kept would take the room of the name's letters.
    SetLabel("entry", "")
    SetLabel("status", GetString("requestname_empty"))
    return
  end
  if UserExists(name) or not InsertUser(name) then
    SetLabel("status", GetString("requestname_refused"))
    return
  end
  LoadUserData()
  -- The menu behind welcomes the new player by name.
  if ShowMenuWelcome then ShowMenuWelcome() end
  CloseWindow(true)
end

local function ActionButton(name, x, label, command)
  return QvrButton
  {
    name = name, x = x, y = 196, label = label, graphics = kFaces,
    font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
    command = command,
  }
end

-- Cancel is the dialog's cancel button, so Escape presses it too (the text
-- edit passes Escape on to the dialog).
local buttons
if kCanCancel then
  buttons = Group
  {
    ActionButton("btnOK", 30, "dialog_ok", Accept),
    Button
    {
      name = "btnCancel", x = 250, y = 196, close = true, cancel = true, sound = "audio/sfx/sfx_pop.ogg",
      graphics = { "common/gui/qvr_button_up", "common/gui/qvr_button_down", "common/gui/qvr_button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 200, h = 52, label = "dialog_cancel", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) },
      },
    },
  }
else
  buttons = ActionButton("btnOK", kCenter, "dialog_ok", Accept)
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
      name = "entry", x = 90, y = 100, w = 300, h = 28, length = 15, maxbytes = 15, utf8 = true,
      ignore = "<>|\\", statuswindow = "status",
      font = { "fonts/arial.mvec", 20, FColor(0.08, 0.08, 0.12, 1) },
    },
    Text
    {
      name = "status", x = kCenter, y = 150, w = 420, h = 28, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, kInk },
    },
    buttons,
  },
}

RealSetFocus("entry")
