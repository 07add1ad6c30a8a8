-- The upgrade shop's window, whose Done fails.

dofile("shipped/scripts/windows/wndupgradeactivity.lua")
DestroyUpgradeWindow = function() error("the shop cannot be closed") end
