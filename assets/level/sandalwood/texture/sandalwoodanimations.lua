-- Keyframe animations of the sandalwood garden (frames count animator
-- updates). The reactions end on a blank keyframe, so they are gone when
-- they stop; a command's dark icon stays once it has entered.

-- The label beside the HUD score.
Score = {
  keyframes = {
    { index = 0, alpha = 0 },
    { index = 20, alpha = 1 },
  },
}

ScoreFont = {
  font = "fonts/arial_rounded.mvec",
  size = 18,
  color = { R = 1, G = 1, B = 1, A = 1 },
}

-- A command caught: the icon pops up and settles.
RightCatch = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, alpha = 1, scaleX = 1.6, scaleY = 1.6,
      tweens = { { type = "SimpleEase", target = 0, ease = 1 } } },
    { index = 12, alpha = 1, scaleX = 1, scaleY = 1 },
    { index = 18, alpha = 1, scaleX = 1, scaleY = 1 },
    { index = 19, blank = true },
  },
}

-- A wrong catch while something is ticked: the last tick shakes.
WrongCatch = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, x = 0, alpha = 1 },
    { index = 4, x = -5, alpha = 1 },
    { index = 8, x = 5, alpha = 1 },
    { index = 12, x = -5, alpha = 1 },
    { index = 16, x = 0, alpha = 1 },
    { index = 17, blank = true },
  },
}

-- A tick lost, or a command consumed: the icon drops and fades.
LoseCatch = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, y = 0, alpha = 1, scaleX = 1, scaleY = 1,
      tweens = { { type = "SimpleEase", target = 0, ease = 1 } } },
    { index = 16, y = 20, alpha = 0, scaleX = 0.5, scaleY = 0.5 },
    { index = 17, blank = true },
  },
}

-- A command's dark icon drops in; the next one starts at keyframe 15.
CommandEnter = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, y = -40, alpha = 0, scaleX = 0.5, scaleY = 0.5,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Back", easingMethod = "easeOut" } } },
    { index = 15, y = 0, alpha = 1, scaleX = 1, scaleY = 1 },
    { index = 24, y = 0, alpha = 1, scaleX = 1, scaleY = 1 },
  },
}
