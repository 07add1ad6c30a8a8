-- The quit question, whose Yes fails.

dofile("shipped/scripts/windows/wndquit.lua")
SetCommand("btnYes", function() error("the game cannot be left") end)
