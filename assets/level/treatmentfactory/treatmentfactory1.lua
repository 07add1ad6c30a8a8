-- Treatment factory, the tutorial: two generators fill the hole; then two
-- belts from the fourth and fifth stock boxes carry the ingredients to the
-- basket parked on the left. The tutorial's arrows stand at fixed points
-- (over the fourth and fifth boxes at x 59, over the belts' places at y 240),
-- so the boxes stand in a column on the left and the belts go under the
-- arrows; the conveyorPositions of the sublevel table are those places.

world =
{
  lowerBound = { x = -1400, y = -200 },
  upperBound = { x = 2424, y = 968 },
  gravity = { x = 0, y = -10 },
}

-- The boxes' column is the tray: a belt dropped on it goes back.
piecearea = { x1 = 0, y1 = 160, x2 = 100, y2 = 630 }

SetTutorialShadowTexture("level/treatmentfactory/textures/belt_shadow")

local function Generator(type, x)
  CreateIngredientGenerator
  {
    textureName = "level/treatmentfactory/textures/ingredient",
    generatorTextureName = "level/treatmentfactory/textures/generator" .. type,
    ingredientType = type,
    working = false,
    maxDropNum = 1000,
    uTimeBetweenCreation = 350,
    position = { x = x, y = 60 },
    dropPosition = { x = 0, y = 40 },
    maxvelocity = { x = 1.5, y = 2 },
  }
end

-- Clear of the hint pop-up at the top right.
Generator(0, 625)
Generator(1, 685)

CreateHole
{
  textureName = "level/treatmentfactory/hole",
  position = { x = 655, y = 600 },
  center = { x = 0, y = 0 },
  shapePoints = { { { -90, -20 }, { 90, -20 }, { 80, 30 }, { -80, 30 } } },
}

CreateBasketManager
{
  textureName = "level/treatmentfactory/textures/basket",
  filledTextureName = "level/treatmentfactory/textures/bottle",
  maxBaskets = 1,
  center = { x = 0, y = 0 },
  shapePoints =
  {
    { { -48, -30 }, { 48, -30 }, { 48, 40 }, { -48, 40 } },
    { { -60, -40 }, { -50, -40 }, { -50, 45 }, { -60, 45 } },
    { { 50, -40 }, { 60, -40 }, { 60, 45 }, { 50, 45 } },
    { { -60, -45 }, { 60, -45 }, { 60, -35 }, { -60, -35 } },
  },
  -- Chocolate: the only treatment the results of the levels that play this
  -- round show (the first three).
  combinations = { { { 0 }, { 0, 3 }, { 1, 3 } } },
  speed = 200,
  direction = { x = 1, y = 0 },
  finalPosition = { { 285, 285, 600 } },
  timeShowingBottle = 1.5,
  boxScorePosition = { { -25, 10 }, { 25, 10 } },
}

-- Five belt boxes carrying left: the tutorial hands out the fourth, then the
-- fifth. The first belt takes the drops off the hole, the second, lower,
-- catches them where the first ends and drops them into the basket. A gap
-- above the fourth box keeps its arrow off the third.
local boxY = { 198, 274, 350, 516, 592 }
for i = 0, 4 do
  CreateConveyorGenerator
  {
    textureName = "level/treatmentfactory/textures/stock_belts_left",
    textureConveyorName = "level/treatmentfactory/conveyor_left",
    position = { x = 59, y = boxY[i + 1] },
    MaxNumber = 1,
    cognumber = 6, cogwidth = 16, cogheight = 8, width = 200, height = 20,
    motorspeed = 1.5, maxmotorforce = 100, angle = 0, directionX = -1, directionY = 0,
  }
end
