-- The day's results, whose rows fail to show once their delay is over.

dofile("shipped/scripts/windows/wndlevelstats.lua")
ShowAllLabels = function() error("the results cannot be shown") end
