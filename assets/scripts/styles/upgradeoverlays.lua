-- The upgrade shop's overlays over the stations and staff it offers (frames
-- count animator updates, about 60 a second): each bobs gently on its spot.
-- The shop plays it for ever and keeps every overlay on the first one's frame.

UpgradeOverlay = {
  keyframes = {
    { index = 0, y = 0,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeOut" } } },
    { index = 30, y = -5,
      tweens = { { type = "FunctionEase", target = 0, functionName = "Sine", easingMethod = "easeIn" } } },
    { index = 60, y = 0 },
  },
}
