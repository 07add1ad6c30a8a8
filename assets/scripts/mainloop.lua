-- The screen flow. Until the game's screens exist it shows the demo window.
return function()
  DoMainWindow("scripts/windows/demo_main.lua")
end
