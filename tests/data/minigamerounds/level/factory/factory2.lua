-- The second round: no clock; the first generator lasts 120 s, the second
-- only 90 drops of 320 ms. The second generator stands right of the first
-- parking spot, and the tray only carries things right (its ramps, which
-- would roll them left, are none).
local function Generator(type, limit, interval, x)
  CreateIngredientGenerator
  {
    ingredientType = type, maxDropNum = limit, uTimeBetweenCreation = interval,
    position = { x = x, y = 60 }, dropPosition = { x = 0, y = 40 },
  }
end
Generator(0, 299, 400, 100)
Generator(1, 89, 320, 900)

CreateBasketManager
{
  maxBaskets = 2,
  center = { x = 0, y = 0 },
  shapePoints = { { { -60, -40 }, { 60, -40 }, { 60, 40 }, { -60, 40 } } },
  finalPosition = { { 300, 340, 600 }, { 850, 850, 600 } },
  combinations = { { { 0 }, { 0, 3 } }, { { 1 }, { 1, 3 } } },
}

CreateConveyorGenerator { MaxNumber = 2, directionX = 1 }
CreatePieceGenerator { MaxNumber = 0, shapePoints = { { { -60, 20 }, { 60, -10 }, { 60, 0 }, { -60, 30 } } } }
