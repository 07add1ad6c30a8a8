-- Keyframe animations of the customers' effects (frames count animator
-- updates, about 60 a second). Each ends on a blank keyframe, so the effect
-- is gone when it stops; playing starts it again from frame 0.

-- A heart rising from above the head and fading: a gained or lost heart.
CustomerHeart = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, y = 10, alpha = 0, scaleX = 0.6, scaleY = 0.6,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Back", easingMethod = "easeOut" } } },
    { index = 10, y = 0, alpha = 1, scaleX = 1.2, scaleY = 1.2,
      tweens = { { type = "SimpleEase", target = 0, ease = 0.5 } } },
    { index = 40, y = -24, alpha = 1, scaleX = 1, scaleY = 1,
      tweens = { { type = "SimpleEase", target = 0, ease = 1 } } },
    { index = 55, y = -32, alpha = 0, scaleX = 1, scaleY = 1 },
    { index = 56, blank = true },
  },
}

-- The money a service cost, floating up beside the head.
CustomerScore = {
  keyframes = {
    { index = 0, y = 0, alpha = 0,
      tweens = { { type = "SimpleEase", target = 0, ease = 1 } } },
    { index = 8, y = -8, alpha = 1 },
    { index = 70, y = -40, alpha = 1,
      tweens = { { type = "SimpleEase", target = 0, ease = 1 } } },
    { index = 85, y = -46, alpha = 0 },
    { index = 86, blank = true },
  },
}

-- The pop-up's text.
CustomerScoreFont = {
  font = "fonts/arial_rounded.mvec",
  size = 18,
  color = { R = 1, G = 0.85, B = 0.2, A = 1 },
}

-- A customer who storms off: the snapshot of the figure shrinks upwards
-- and fades.
CustomerDie = {
  transformationPoint = { x = 0.5, y = 1 },
  keyframes = {
    { index = 0, y = 0, alpha = 1, scaleX = 1, scaleY = 1,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Cubic", easingMethod = "easeIn" } } },
    { index = 30, y = -60, alpha = 0, scaleX = 0.3, scaleY = 1.4 },
    { index = 31, blank = true },
  },
}
