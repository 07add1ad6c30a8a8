-- Run by the level selector when the player picks a sublevel already
-- passed: asks whether to play it again; yes plays it, no brings the
-- selector's music back.

if DoModal("scripts/windows/dialogs/replaylevel.lua") then
  LaunchSublevel()
else
  SetLevelSelectorMusic()
end
