-- The meditation's results, whose Continue fails.

dofile("shipped/scripts/windows/wndmeditationstats.lua")
SetCommand("btnStatsContinue", function() error("the results cannot be left") end)
