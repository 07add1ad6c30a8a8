-- The level selector's hint arrow: it nudges towards the right, the way the
-- map scrolls, over and over.

LevelSelectorArrow = {
  repeatCount = 0,
  keyframes = {
    { index = 0, x = 0, tweens = { { type = "SimpleEase", target = 10, ease = 1 } } },
    { index = 20, x = 24, tweens = { { type = "SimpleEase", target = 10, ease = -1 } } },
    { index = 40, x = 0 },
  },
}

-- The tutorial's pointing arrows (frames count animator updates, about 60 a
-- second). Both bob on the spot they point at and repeat for as long as
-- their owner plays them.

-- Above a customer, a station or a spot of a minigame, pointing down.
TutorialArrow = {
  transformationPoint = { x = 0.5, y = 1 },
  positionMatrix = { x = 0, y = -40 },
  keyframes = {
    { index = 0, y = 0, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeOut" } } },
    { index = 20, y = -16, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeIn" } } },
    { index = 40, y = 0, alpha = 1 },
  },
}

-- Beside a station's panel at the top of the back wall, where there is no
-- room above it: the same arrow turned to point right, its tip on the point.
TutorialArrowRight = {
  transformationPoint = { x = 0.5, y = 1 },
  positionMatrix = { x = 0, y = -20 },
  keyframes = {
    { index = 0, x = 0, skewX = -90, skewY = -90, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeOut" } } },
    { index = 20, x = -16, skewX = -90, skewY = -90, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeIn" } } },
    { index = 40, x = 0, skewX = -90, skewY = -90, alpha = 1 },
  },
}

-- Beside the green points bar, pointing left at it.
GreenPointsTutorialArrow = {
  transformationPoint = { x = 0, y = 0.5 },
  keyframes = {
    { index = 0, x = 0, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeOut" } } },
    { index = 20, x = 14, alpha = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeIn" } } },
    { index = 40, x = 0, alpha = 1 },
  },
}
