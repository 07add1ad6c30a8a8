-- Keyframe animations for the demo screens: one for each kind of tween and
-- the features of the animator. Each global table is one animation; an
-- animated text sprite takes its font from the table of the same name with
-- "Font" added.
--
-- Keyframes, tweens and points are lists: they are read in table order,
-- which only lists keep. Frame numbers count animator updates.
--
-- Values of a keyframe are offsets from where the sprite stands when the
-- animation is bound (x, y), factors of its scale and alpha, and angles in
-- degrees added to its own (skewX turns the y axis, skewY the x axis; both
-- together rotate). A keyframe without a value keeps the one before it.

-- Fades in over half a second with a SimpleEase that slows down at the end.
FadeIn = {
  keyframes = {
    { index = 0, alpha = 0,
      tweens = { { type = "SimpleEase", target = 10, ease = 1 } } },
    { index = 15, alpha = 1, label = "shown" },
  },
}

-- Slides in from the left along a BezierEase: its points are x values,
-- so the slide covers most of the way in the first quarter.
BezierSlide = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, x = -300,
      tweens = { { type = "BezierEase", target = 3,
                   points = { { x = 0.25, y = -60 }, { x = 0.75, y = 0 } } } } },
    { index = 20, x = 0 },
  },
}

-- Drops into place from above and bounces on its bottom edge.
Bounce = {
  transformationPoint = { x = 0.5, y = 1 },
  keyframes = {
    { index = 0, y = -120, scaleY = 1.2,
      tweens = { { type = "FunctionEase", functionName = "Bounce", easingMethod = "easeOut" } } },
    { index = 24, y = 0, scaleY = 1 },
  },
}

-- Pops up past full size and settles, growing around its centre.
PopIn = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, scaleX = 0, scaleY = 0,
      tweens = { { type = "FunctionEase", target = 4, functionName = "Back", easingMethod = "easeOut",
                   params = { overshootAmount = 2.5 } } } },
    { index = 12, scaleX = 1, scaleY = 1 },
  },
}

-- Two and a quarter turns forwards around the centre, then the shorter way
-- back to upright.
Turn = {
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, skewX = 0, skewY = 0, rotateDirection = 1, rotateTimes = 2,
      tweens = { { type = "FunctionEase", target = 7, functionName = "Cubic", easingMethod = "easeInOut" } } },
    { index = 40, skewX = 90, skewY = 90,
      tweens = { { type = "SimpleEase", target = 7, ease = 0.5 } } },
    { index = 50, skewX = 0, skewY = 0 },
  },
}

-- Hidden for the first ten frames, then blinks once. A blank keyframe
-- gives nothing to hold, so the keyframe after it states its scales.
Blink = {
  keyframes = {
    { index = 0, blank = true },
    { index = 10, scaleX = 1, scaleY = 1, alpha = 1 },
    { index = 14, blank = true },
    { index = 18, scaleX = 1, scaleY = 1, alpha = 1 },
  },
}

-- Warm to cool and back over a second.
ColorChange = {
  keyframes = {
    { index = 0, color = { red = 1, green = 0.6, blue = 0.2 },
      tweens = { { type = "SimpleEase", target = 11 } } },
    { index = 15, color = { red = 0.2, green = 0.6, blue = 1 },
      tweens = { { type = "SimpleEase", target = 11 } } },
    { index = 30, color = { red = 1, green = 0.6, blue = 0.2 } },
  },
}

-- Breathes for ever around its centre along a CustomEase that rises fast.
Pulse = {
  repeatCount = 0,
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes = {
    { index = 0, scaleX = 1, scaleY = 1,
      tweens = { { type = "CustomEase", target = 4,
                   points = { { x = 0.25, y = 0.8 }, { x = 0.75, y = 1 } } } } },
    { index = 10, scaleX = 1.15, scaleY = 1.15,
      tweens = { { type = "CustomEase", target = 4,
                   points = { { x = 0.25, y = 0.8 }, { x = 0.75, y = 1 } } } } },
    { index = 20, scaleX = 1, scaleY = 1 },
  },
}

-- A money pop-up: rises, fades out and rewinds to hidden when done.
ScorePopup = {
  autoRewind = true,
  keyframes = {
    { index = 0, blank = true },
    { index = 1, y = 0, scaleX = 1, scaleY = 1, alpha = 1,
      tweens = { { type = "FunctionEase", functionName = "Quadratic", easingMethod = "easeOut" } } },
    { index = 30, y = -60, alpha = 0 },
  },
}

ScorePopupFont = {
  font = "fonts/arial.mvec",
  size = 18,
  color = { R = 1, G = 0.85, B = 0.2, A = 1 },
}
