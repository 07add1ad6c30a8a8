-- The name request, whose OK fails.

local shippedButton = QvrButton
QvrButton = function(t)
  if t.name == "btnOK" then t.command = function() error("the name cannot be taken") end end
  return shippedButton(t)
end
local ok, err = pcall(dofile, "shipped/scripts/windows/dialogs/requestname.lua")
QvrButton = shippedButton
if not ok then error(err, 0) end
