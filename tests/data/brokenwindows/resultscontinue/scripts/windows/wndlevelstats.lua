-- The day's results, whose Continue (a button that closes its own window)
-- fails.

local shippedButton = QvrButton
QvrButton = function(t)
  if t.name == "btnContinue" then t.command = function() error("the results cannot be left") end end
  return shippedButton(t)
end
local ok, err = pcall(dofile, "shipped/scripts/windows/wndlevelstats.lua")
QvrButton = shippedButton
if not ok then error(err, 0) end
