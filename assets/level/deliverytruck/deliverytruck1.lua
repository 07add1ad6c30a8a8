-- The tutorial's fixed city: the truck starts top left heading right; the
-- player turns it down at the first tutorial block (row 0, column 3) onto
-- the tea pack, then left at the second (row 3, column 3) to the finish
-- (row 3, column 0).

city =
{
  size = { rows = 4, columns = 6 },
  position = { x = 392, y = 248 },
  initialBlock = { row = 0, column = 0 },
  finalBlock = { row = 3, column = 0 },
  nonPassableBlocks = { { 1, 0 }, { 1, 1 }, { 2, 1 }, { 1, 5 }, { 3, 5 } },
  blockProperties = { { 1, 0, "level/deliverytruck/textures/block3", 0 },
                      { 1, 1, "level/deliverytruck/textures/block5", 0 },
                      { 2, 1, "level/deliverytruck/textures/block2", 0 },
                      { 1, 5, "level/deliverytruck/textures/block6", 0 },
                      { 3, 5, "level/deliverytruck/textures/block4", 0 } },
}

teaPack =
{
  teaPackProperties = { { 2, 3, "", 2, 0 } },
}

obstacles =
{
  obstaclesProperties = { { 0, 5, "", 1, 1 } },
}
