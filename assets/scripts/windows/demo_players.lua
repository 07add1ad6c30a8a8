-- The players of the demo: add one, pick one, delete one, and keep the window
-- mode for the next start. Everything goes through the player profiles'
-- script functions, which store it in the player's preferences file at once.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kRows = 5
local kRowFaces = { "widgets/push0", "widgets/push1", "widgets/push2" }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

local function Caption(label, w, h, size)
  return Text
  {
    name = "label", x = 0, y = 0, w = w, h = h, label = label, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", size, FColor(1, 1, 1, 1) },
  }
end

-- SetLabel shows text as given: names and status lines carry no "#".
local function Status(label, arg)
  SetLabel("status", GetString(label, arg))
end

local function Refresh()
  local current = GetCurrentUser()
  if current == "" or not UserExists(current) then
    SetLabel("current", GetString("players_none"))
  elseif FirstTimePlayed() then
    SetLabel("current", GetString("players_current_new", current))
  else
    SetLabel("current", GetString("players_current", current))
  end
  local count = UserCount()
  for row = 1, kRows do
    local name = GetUserName(row - 1)
    SetLabel("pick" .. row, name)
    EnableWindow("pick" .. row, row <= count)
    EnableWindow("delete" .. row, row <= count)
  end
end

local function Pick(row)
  ChangeUser(row - 1)
  -- The game object takes the player's progress; without one nothing happens.
  LoadUserData()
  Status("players_picked", GetCurrentUser())
  Refresh()
end

local function Delete(row)
  local name = GetUserName(row - 1)
  DeleteUser(row - 1)
  LoadUserData()
  Status("players_deleted", name)
  Refresh()
end

local function Add()
  local name = GetLabel("entry")
  if UserCount() >= kRows then
    Status("players_full")
  elseif InsertUser(name) then
    LoadUserData()
    SetLabel("entry", "")
    Status("players_added", name)
  else
    Status("players_refused")
  end
  Refresh()
end

local function ToggleWindowMode()
  ToggleFullScreen(false)
  SaveWindowMode()
  Status("players_windowmode")
end

local content =
{
  name = "players", x = kCenter, y = kCenter, w = 768, h = 480,
  Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 1.6 },
  Text
  {
    name = "heading", x = kCenter, y = 20, w = 600, h = 44, label = "players_heading",
    flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
  },
  Text
  {
    name = "current", x = kCenter, y = 70, w = 688, h = 30, label = "players_none",
    flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 22, kInk },
  },

  Text
  {
    name = "newLabel", x = 420, y = 116, w = 320, h = 26, label = "players_new",
    font = { "fonts/arial.mvec", 20, kInk },
  },
  Bitmap { image = "widgets/field", x = 420, y = 146 },
  TextEdit
  {
    name = "entry", x = 430, y = 150, w = 300, h = 28, length = 15, utf8 = true, ignore = "<>",
    font = { "fonts/arial.mvec", 20, FColor(0.08, 0.08, 0.12, 1) },
  },
  Button
  {
    name = "btnAdd", x = 420, y = 196, graphics = kFaces, default = true, sound = "audio/sfx/sfx_pop.ogg",
    command = Add,
    Caption("players_add", 220, 52, 24),
  },
  Button
  {
    name = "btnWindowMode", x = 420, y = 272, graphics = kFaces, sound = "audio/sfx/sfx_pop.ogg",
    command = ToggleWindowMode,
    Caption("players_fullscreen", 220, 52, 22),
  },

  Text
  {
    name = "status", x = 40, y = 384, w = 688, h = 28, label = "players_hint",
    flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, kInk },
  },
  Button
  {
    name = "btnClose", x = 274, y = 418, graphics = kFaces, close = true, cancel = true,
    Caption("dialog_close", 220, 52, 24),
  },
}

-- One row per player: a button that picks the player and one that deletes it.
for row = 1, kRows do
  local y = 116 + (row - 1) * 52
  table.insert(content, Button
  {
    name = "pick" .. row, x = 40, y = y, graphics = kRowFaces, sound = "audio/sfx/sfx_pop.ogg",
    command = function() Pick(row) end,
    Caption("#", 160, 44, 18),
  })
  table.insert(content, Button
  {
    name = "delete" .. row, x = 210, y = y, graphics = kRowFaces, sound = "audio/sfx/sfx_pop.ogg",
    command = function() Delete(row) end,
    Caption("players_delete", 160, 44, 18),
  })
end

MakeDialog { Window(content) }

Refresh()
