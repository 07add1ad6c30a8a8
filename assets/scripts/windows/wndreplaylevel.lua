-- Run by the level selector when the player picks a sublevel already
-- passed: asks whether to play it again; yes plays it, no brings the
-- selector's music back. Only Yes answers true: No and Escape close the
-- question by its close button, whose name is then the answer.

if DoModal("scripts/windows/dialogs/replaylevel.lua") == true then
  LaunchSublevel()
else
  SetLevelSelectorMusic()
end
