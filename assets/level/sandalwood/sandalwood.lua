-- The sandalwood garden of every sublevel: the HUD, the garden's tables,
-- the gardener with her basket and the mentor with her command row.

-- The HUD's dock in the tree tops at the top left: the score on its dark
-- window, the clock's hand on its dial.
SetHudDock(12, 24)
SetScoreTextPosition(30, 52)
SetClock(196, 68)

-- A product every 0.35 to 0.7 seconds.
CreationInterval = { max = 700, min = 350 }
-- Each commanded product takes this share of the draws.
Probabilities = { commandProbability = 0.25 }
-- Pixels per second squared; x pushes flowers sideways.
Acceleration = { x = 20, y = 60, z = 0 }
Fruits = { MaxVelocity = { x = 0, y = 160, z = 0 }, MinVelocity = { x = 0, y = 110, z = 0 } }
Flowers = { MaxVelocity = { x = 50, y = 110, z = 0 }, MinVelocity = { x = 20, y = 80, z = 0 } }
-- Degrees and pixels; a swing of 180 degrees ends on phase 0.
Leaves =
{
  MaxAmplitude = { x = 160, y = 30, z = 0 },
  MinAmplitude = { x = 80, y = 20, z = 0 },
  AngleRotation = { max = 40, min = 20 },
  AngleIncrement = { max = 3, min = 2 },
}

SetRewardPerCombo(5)

GardenerVeza { VelocityXPercentaje = 0.12 }

Mentor
{
  Position = { x = 380, y = 20 },
  CommandSize = { max = 4, min = 2 },  -- rows of 2 or 3
  CommandPosition = { x = 0, y = 0 },
}
