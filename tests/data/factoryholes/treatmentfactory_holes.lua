-- Treatment factory, first sublevel: two generators drop cocoa and butter
-- into the hole below them.

world =
{
  lowerBound = { x = -200, y = -200 },
  upperBound = { x = 1224, y = 968 },
  gravity = { x = 0, y = -10 },
}

-- The stock tray along the bottom of the screen.
piecearea = { x1 = 0, y1 = 688, x2 = 1024, y2 = 768 }

CreateIngredientGenerator
{
  textureName = "level/treatmentfactory/textures/ingredient",
  generatorTextureName = "level/treatmentfactory/textures/generator0",
  ingredientType = 0,
  working = true,
  maxDropNum = 24,
  uTimeBetweenCreation = 450,
  position = { x = 460, y = 80 },
  dropPosition = { x = 0, y = 40 },
  maxvelocity = { x = 1, y = 2 },
}

CreateIngredientGenerator
{
  textureName = "level/treatmentfactory/textures/ingredient",
  generatorTextureName = "level/treatmentfactory/textures/generator1",
  ingredientType = 1,
  working = true,
  maxDropNum = 24,
  uTimeBetweenCreation = 600,
  position = { x = 570, y = 80 },
  dropPosition = { x = 0, y = 40 },
  maxvelocity = { x = 1, y = 2 },
  ingredientPhysics = { friction = 0.5, radius = 1.0, restitution = 0.4, density = 0.2 },
}

CreateHole
{
  textureName = "level/treatmentfactory/hole",
  position = { x = 512, y = 600 },
  center = { x = 0, y = 0 },
  shapePoints = { { { -90, -20 }, { 90, -20 }, { 80, 30 }, { -80, 30 } } },
}
