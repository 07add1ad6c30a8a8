-- The options, whose Close fails.

dofile("shipped/scripts/windows/wndoptions.lua")
SaveVolumeLevels = function() error("the volumes cannot be stored") end
