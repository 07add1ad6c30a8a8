-- The delivery truck's tables for every sublevel: the random city of normal
-- play (also built when the tutorial ends) and the truck.

-- The HUD's dock on the lawn at the top left: the score on its dark window,
-- the clock's hand on its dial.
SetHudDock(12, 24)
SetScoreTextPosition(30, 52)
SetClock(196, 68)

-- 6 rows of 10 blocks of 48 pixels, the first block's centre at (296, 200):
-- the city spans 272..752 by 176..464. Nine walls, two cones and a barrier,
-- five packs and a special one.
randomMapProperties =
{
  rows = 6, columns = 10,
  initialRow = 0, initialColumn = 0,
  finalRow = 5, finalColumn = 9,
  position = { x = 296, y = 200 },
  nonPassableBlocksNumber = 9,
  obstaclesNumber = 2, powerSimpleObstacles = 1,
  advancedObstaclesNumber = 1, powerAdvancedObstacles = 2,
  teaNumber = 5, powerSimpleTeas = 1,
  teaAdvancedNumber = 1, powerAdvancedTeas = 3,
}

truck =
{
  initialDir = { x = 1, y = 0 },
  numTreatments = 0,
  speed = 90, increasespeed = 8, maxspeed = 150,
  buzzingDelay = 0.05, buzzingOffset = 3,
  startdelay = 1,
}
