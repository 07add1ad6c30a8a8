-- The demo spa level: its floor, where customers come in and leave, the
-- staff's entry points and the decorations. Node numbers are those of
-- navgraph.xml (tools/spaart writes it with the floor picture): 0 and 1 the
-- street's ends, 2 the door, 3 the exit; the stations' nodes follow from 16.
-- Props, stations and staff come from the scripts run at the end.

LoadNavigationGraph("level/demo/navgraph.xml")
SetCustomerEntryNodes{{node = 0}, {node = 1}}
SetCustomerEntryDoorNode(2)
SetCustomerExitNode(3)
-- Each day's script (spa1.lua ... spa5.lua) sets the customers' patience for
-- the kinds it sends.

SetJanitorEntryPoint(40, 742)
SetMassageHelperEntryPoint(984, 742)
SetFoodHelperEntryPoint(984, 742)

-- Decorations: hidden until play starts.

-- Leaves falling in the garden, seen through the back wall's windows.
CreateDecorationParticles{particleFileName = "level/demo/decorations/leaves.lua", x = 512, y = 40}

-- The fountain in the front right corner, one step above the floor.
CreateDecorationXmlAnimation{animationFileName = "level/demo/decorations/fountain.xml",
                             x = 975, y = 640, scale = 0.8, zBackGroundLayer = 1}

-- A plant in the front left corner, swaying from its pot.
CreateDecorationLuaAnimation{
  imageName = "level/demo/decorations/plant",
  x = 36, y = 630, scale = 1, zBackGroundLayer = 1,
  animation = {
    transformationPoint = {x = 0.5, y = 1},
    keyframes = {
      {index = 0, skewX = -3, skewY = -3,
       tweens = {{type = "FunctionEase", functionName = "Sine", easingMethod = "easeInOut"}}},
      {index = 60, skewX = 3, skewY = 3,
       tweens = {{type = "FunctionEase", functionName = "Sine", easingMethod = "easeInOut"}}},
      {index = 120, skewX = -3, skewY = -3},
    },
  },
}

-- Steam over the jacuzzi, in front of the level.
SetLevelParticleSystem{particleFileName = "level/demo/decorations/steam.lua", x = 300, y = 470}

-- The floor's props, stations and staff.
dofile("level/demo/demo.lua")
dofile("level/demo/basicstations.lua")
dofile("level/demo/stockstations.lua")
dofile("level/demo/workers.lua")
dofile("level/demo/tablestations.lua")
dofile("level/demo/stonetan.lua")
