-- The level selector, whose arrow to the next cities fails when pressed.

dofile("shipped/scripts/windows/wndlevelselectorx.lua")
ScrollForward = function() error("the map cannot scroll") end
