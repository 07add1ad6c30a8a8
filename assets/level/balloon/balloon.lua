-- The balloon flight's tables for every sublevel (balloon2.lua and
-- balloon3.lua make the later ones faster). The screen is 1024 x 768; every
-- velocity moves four times its value in pixels per second.

-- The HUD's dock on the rock at the top left, where the flight never goes:
-- the score on its dark window, the clock's hand on its dial.
SetHudDock(12, 24)
SetScoreTextPosition(30, 52)
SetClock(196, 68)
SetScoreFactor({ scoreFactor = 0.5 })

-- Lift and gravity 30, at most 40 up or down.
balloon =
{
  textureName = "level/balloon/textures/balloon",
  initialPosition = { x = 200, y = 384 },
  balloonVelocity = { x = 0, y = 0, z = 1 },
  balloonMaxUpVelocity = 40,
  balloonMaxDownVelocity = 40,
  aceleration = { x = 0, y = 30, z = 0 },
  particleSystem = "",
  crashedParticleSystem = "level/balloon/particles/balloon_crash.lua",
}

-- Five tiles of 256 pixels per row ("tiletop0".."tiletop4",
-- "tilebottom0".."tilebottom4"); a crash costs 2.
terrain =
{
  numofTextures = 5,
  textureName = "level/balloon/textures/tile",
  textureVelocity = { x = -30, y = 0, z = 0 },
  aceleration = { x = 0, y = 0, z = 0 },
  crashVelocity = 40,
  crashAceleration = 60,
  power = -2,
}

-- Six rows of five columns ("item1".."item3"); each item gives 1.
item =
{
  textureName = "level/balloon/textures/item",
  numofItems = 3,
  positionMatrixProperties = { nRow = 6, nColumns = 5 },
  itemVelocity = { x = -30, y = 0, z = 0 },
  aceleration = { x = 0, y = 0, z = 0 },
  crashVelocity = 40,
  crashAceleration = 60,
  power = 1,
}

-- Three flights from right of the screen, 6 to 12 seconds apart; a hit
-- costs 3.
bird =
{
  textureName = "level/balloon/textures/bird",
  numofAppearance = 3,
  maxTimeCreation = 12,
  minTimeCreation = 6,
  birdVelocity = { x = -60, y = 0, z = 0 },
  initialPosition = { x = 1400, y = 500 },
  power = -3,
}
