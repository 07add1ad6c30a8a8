-- The attention pulse: the glow under the station fades in and out.
Pulse = { keyframes = {
  { index = 0, alpha = 0, tweens = { { type = 'SimpleEase' } } },
  { index = 12, alpha = 1, tweens = { { type = 'SimpleEase' } } },
  { index = 24, alpha = 0 },
} }
