-- The demo mixer: two wheels under the pipes, the HUD on the counter. Speeds are
-- radians per update; the acceleration towards a faster wheel is per second.

-- The HUD's dock on the counter at the bottom left, below the spoon jar: the
-- score on its dark window, the clock's hand on its dial.
SetHudDock(12, 668)
SetScoreTextPosition(30, 696)
SetClock(196, 712)

pipes = { texture = "level/mixer/texture/pipes", x = 512, y = 60 }

-- Three bowls on the counter, hung from their top edges. The tutorial's
-- arrows stand over the spoon jar at x 220 and over the bowls at x 476, 576
-- and 676, so the bowls and the jar stand there.
mixingTool = { x = 476, y = 540, spaceBetweenX = 100 }

-- The spoon jar; each spoonful waits above it.
dispenser = { x = 220, y = 560, spoonOffsetX = 0, spoonOffsetY = -80 }

-- The belt on the right: positions are the band's own, pixels and pixels
-- per second. A bottle waits at 60, slides to 140 and falls onto a stack of
-- three whose lowest rests at 540.
conveyorBelt =
{
  x = 950, y = 150,
  tileTexture = "level/mixer/texture/tile", slideTexture = "level/mixer/texture/slide",
  bottleTexture = "level/mixer/texture/bottle", bottleContentTexture = "level/mixer/texture/bottle_content",
  conveyorSpeed = 120, dispenserPos = 60, slidePosX = 0, slidePosY = 340, slideFinalPosY = 540,
  maxBottles = 3, fallPosition = 140,
  bottleAcceleration = 900, bottleUpSpeed = -300, bottleUpSpeedIncreaseRate = 100,
}

CreateWheel
{
  -- The wheels stand high enough that their slots pass above the waiting
  -- spoonful, and under the tutorial's arrows at (120, 300), (370, 450) and
  -- (610, 300).
  x = 265, y = 300, radius = 110, scale = 128, slotOffset = 20, slotCount = 5,
  speed = 0.008, speedIncrement = 0.004, acceleration = 0.02, maxSpeed = 0.03,
  texture = "level/mixer/texture/wheel", slotTexture = "level/mixer/texture/wheel_jar",
}

CreateWheel
{
  x = 724, y = 300, radius = 110, scale = 128, slotOffset = 20, slotCount = 6,
  speed = 0.006, speedIncrement = 0.004, acceleration = 0.02, maxSpeed = 0.03,
  texture = "level/mixer/texture/wheel", slotTexture = "level/mixer/texture/wheel_jar",
}
