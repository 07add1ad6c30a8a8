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
