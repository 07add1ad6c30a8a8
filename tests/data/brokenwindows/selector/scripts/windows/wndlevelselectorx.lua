-- The level selector failing part-way: the map, the bar and the way back to
-- the menu are built when the first minigame button's label cannot be made.

local shippedText = Text
Text = function() return function() error("a label that cannot be made") end end
local ok, err = pcall(dofile, "shipped/scripts/windows/wndlevelselectorx.lua")
Text = shippedText
if not ok then error(err, 0) end
