-- Shown once in a run when a save failed: the reason in plain words, and
-- that the game goes on. It may open over any screen, outside the screen
-- flow, so it only builds the dialog; its button closes it.

local reason = SaveFailureReason()
if reason == "" then reason = "savefailed_other" end
-- Without a data folder no later save can work: its words are whole.
local message
if reason == "savefailed_nofolder" then
  message = GetString(reason)
else
  message = GetString("savefailed", GetString(reason))
end

PushModal("savefailed")
ReadFile("scripts/styles/noticedialog.lua")
NoticeDialog
{
  name = "savefailed", label = "savefailed_heading",
  message = "#" .. message,
}
DoFitToChildren()
