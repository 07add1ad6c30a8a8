-- The pause window, whose way back to the map fails when it asks.

dofile("shipped/scripts/windows/wndpause.lua")
GetLeaveQuestion = function() error("the way back to the map cannot be asked") end
