-- The high scores, whose Close (a button that closes its own window) fails.

local shippedButton = QvrButton
QvrButton = function(t)
  if t.name == "btnClose" then t.command = function() error("the high scores cannot be closed") end end
  return shippedButton(t)
end
local ok, err = pcall(dofile, "shipped/scripts/windows/wndhighscores.lua")
QvrButton = shippedButton
if not ok then error(err, 0) end
