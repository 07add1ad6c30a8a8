-- The attention pulse: the glow fades in and out while the station
-- waits for the player.
Pulse = { repeatCount = 0, keyframes = {
    { index = 0, alpha = 0.2, tweens = { { type = 'SimpleEase' } } },
    { index = 20, alpha = 1, tweens = { { type = 'SimpleEase' } } },
    { index = 40, alpha = 0.2 },
} }
