-- The meditation game's demo level: the heroine, the bar, and the two kinds
-- of thoughts with the catch timetable.

-- The HUD's dock on the floor at the bottom left, below the thoughts: the
-- score on its dark window, the clock's hand on its dial.
SetHudDock(12, 668)
SetScoreTextPosition(30, 696)
SetClock(196, 712)

veza =
{
  texture = "level/meditation/texture/veza.xml",
  radius = 110, maxHeight = 260, initialHeight = 40, happyHeight = 140, dustHeight = 60,
  speed = 90, gravity = 600, maxSwingingAngle = 8, swingingSpeed = 0.25,
  shadowTexture = "level/meditation/texture/shadow",
  shadowPosX = 400, shadowPosY = 560, shadowInitialScale = 1, shadowMinScale = 0.4, shadowScaleRate = 0.004,
}

bar = { x = 940, y = 380 }

CreateRelaxingThoughts
{
  creationInterval = 2, extraCount = 2, extraOffset = 70, wanderRadius = 18, toughness = 2,
  speed = 40, rotSpeed = 2.5, collisionRadius = 0, dyingOldAgeTime = 0.6, age = 14,
  fallDistance = 25, penalty = 3, texture = "level/meditation/texture/relaxing.xml",
  specificTextures = { "level/meditation/texture/relaxing_sun", "level/meditation/texture/relaxing_leaf" },
  count = 6, clickedSound = "audio/sfx/meditation/med_click.ogg", deadSound = "audio/sfx/meditation/med_pop.ogg",
  scale = 0.9, clickedParticleSystem = "level/meditation/texture/relaxing_dying_particle.lua",
}

CreateStressingThoughts
{
  creationInterval = 3, extraCount = 1, vision = 260, minWaitingTime = 0.5, maxWaitingTime = 1.5,
  eatingTime = 0.8, toughness = 2, speed = 55, rotSpeed = 0, radius = 18,
  texture = "level/meditation/texture/stressing.xml",
  specificTextures = { "level/meditation/texture/stressing_bolt", "level/meditation/texture/stressing_cloud" },
  count = 4, clickedSound = "audio/sfx/meditation/med_click.ogg", deadSound = "audio/sfx/meditation/med_pop.ogg",
  scale = 1.1, clickedParticleSystem = "level/meditation/texture/relaxing_dying_particle.lua",
  appearFromBorders = true,
}

ReadIntervals
{
  instantCatch = { 0, 1.5, 60, 70 },
  quickCatch = { 1.501, 3, 40, 50 },
  averageCatch = { 3.001, 6, 25, 30 },
  slowCatch = { 6.001, 10, 15 },
}
