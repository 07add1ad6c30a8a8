-- The main menu, whose welcome fails once a player was changed: the screen
-- flow calls it after the player change.

dofile("shipped/scripts/windows/wndmainmenu.lua")
ShowMenuWelcome = function() error("the welcome cannot be shown") end
