-- The name request, whose Cancel (a button that closes its own window)
-- fails.

local shippedButton = Button
Button = function(t)
  if t.name ~= "btnCancel" then return shippedButton(t) end
  return QvrButton
  {
    name = t.name, x = t.x, y = t.y, graphics = t.graphics, close = true,
    command = function() error("the name request cannot be left") end,
  }
end
local ok, err = pcall(dofile, "shipped/scripts/windows/dialogs/requestname.lua")
Button = shippedButton
if not ok then error(err, 0) end
