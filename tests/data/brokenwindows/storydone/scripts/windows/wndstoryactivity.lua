-- The story pages, whose Done (a button that closes its own window) fails.

local shippedButton = QvrButton
QvrButton = function(t)
  if t.name == "btnFinish" then t.command = function() error("the story cannot be closed") end end
  return shippedButton(t)
end
local ok, err = pcall(dofile, "shipped/scripts/windows/wndstoryactivity.lua")
QvrButton = shippedButton
if not ok then error(err, 0) end
