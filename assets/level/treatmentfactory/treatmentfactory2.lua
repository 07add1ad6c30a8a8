-- Treatment factory, the second sublevel: three generators over a line of
-- two baskets. The player lays ramps and belts from the two stock boxes on
-- the tray to lead each basket's ingredients into it.

world =
{
  lowerBound = { x = -1400, y = -200 },
  upperBound = { x = 2424, y = 968 },
  gravity = { x = 0, y = -10 },
}

-- The stock tray along the bottom of the screen.
piecearea = { x1 = 0, y1 = 680, x2 = 1024, y2 = 768 }

local function Generator(type, x)
  CreateIngredientGenerator
  {
    textureName = "level/treatmentfactory/textures/ingredient",
    generatorTextureName = "level/treatmentfactory/textures/generator" .. type,
    ingredientType = type,
    working = false,
    maxDropNum = 300,
    uTimeBetweenCreation = 400,
    position = { x = x, y = 60 },
    dropPosition = { x = 0, y = 40 },
    maxvelocity = { x = 1.5, y = 2 },
  }
end

Generator(0, 200)
Generator(1, 620)
Generator(2, 900)

-- The basket: a sensor inside, two walls, and the lid it closes with.
CreateBasketManager
{
  textureName = "level/treatmentfactory/textures/basket",
  filledTextureName = "level/treatmentfactory/textures/bottle",
  maxBaskets = 2,
  center = { x = 0, y = 0 },
  shapePoints =
  {
    { { -48, -30 }, { 48, -30 }, { 48, 40 }, { -48, 40 } },
    { { -60, -40 }, { -50, -40 }, { -50, 45 }, { -60, 45 } },
    { { 50, -40 }, { 60, -40 }, { 60, 45 }, { 50, 45 } },
    { { -60, -45 }, { 60, -45 }, { 60, -35 }, { -60, -35 } },
  },
  -- Chocolate and butter: what the results of the levels that play this
  -- round show (the fourth to the sixth); aloe comes with the third round.
  combinations =
  {
    { { 0 }, { 0, 3 } },
    { { 1 }, { 1, 3 } },
    { { 0 }, { 2, 2 }, { 0, 0, 1, 2 } },
  },
  speed = 200,
  direction = { x = 1, y = 0 },
  finalPosition = { { 430, 470, 600 }, { 760, 800, 600 } },
  timeShowingBottle = 1.5,
  boxScorePosition = { { -25, 10 }, { 25, 10 } },
}

CreatePieceGenerator
{
  textureName = "level/treatmentfactory/textures/stock_ramps",
  texturePieceName = "level/treatmentfactory/textures/ramp",
  position = { x = 150, y = 720 },
  MaxNumber = 3,
  center = { x = 0, y = 0 },
  shapePoints = { { { -60, -20 }, { 60, 10 }, { 60, 20 }, { -60, -10 } } },
  piecePhysics = { friction = 0.3, restitution = 0.1, density = 1.0 },
}

-- Two belt stocks, one for each way: every generator stands beside some
-- basket's parking spot, and only a belt carrying left brings it there.
local function Belts(x, texture, conveyor, way)
  CreateConveyorGenerator
  {
    textureName = "level/treatmentfactory/textures/" .. texture,
    textureConveyorName = "level/treatmentfactory/" .. conveyor,
    position = { x = x, y = 720 },
    MaxNumber = 2,
    cognumber = 6, cogwidth = 16, cogheight = 8, width = 200, height = 20,
    motorspeed = 1.5, maxmotorforce = 100, angle = 0, directionX = way, directionY = 0,
  }
end

Belts(60, "stock_belts", "conveyor", 1)
Belts(240, "stock_belts_left", "conveyor_left", -1)
