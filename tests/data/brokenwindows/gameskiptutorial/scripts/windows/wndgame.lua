-- The game window, whose "Skip tutorial" fails.

local shippedButton = QvrButton
QvrButton = function(t)
  if t.name == "btnFinishTutorial" then t.command = function() error("the tutorial cannot be skipped") end end
  return shippedButton(t)
end
local ok, err = pcall(dofile, "shipped/scripts/windows/wndgame.lua")
QvrButton = shippedButton
if not ok then error(err, 0) end
