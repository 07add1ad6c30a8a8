-- The dress-up screen's buttons, whose Save fails.

dofile("shipped/scripts/windows/customizebuttons.lua")
Save = function() error("the clothes cannot be saved") end
