-- The demo mixer: two wheels under the pipes and the clock. Speeds are
-- radians per update; the acceleration towards a faster wheel is per second.

SetClock(940, 60)

pipes = { texture = "level/mixer/texture/pipes", x = 512, y = 60 }

CreateWheel
{
  x = 300, y = 360, radius = 110, scale = 128, slotOffset = 20, slotCount = 5,
  speed = 0.008, speedIncrement = 0.004, acceleration = 0.02, maxSpeed = 0.03,
  texture = "level/mixer/texture/wheel", slotTexture = "level/mixer/texture/wheel_jar",
}

CreateWheel
{
  x = 724, y = 360, radius = 110, scale = 128, slotOffset = 20, slotCount = 6,
  speed = 0.006, speedIncrement = 0.004, acceleration = 0.02, maxSpeed = 0.03,
  texture = "level/mixer/texture/wheel", slotTexture = "level/mixer/texture/wheel_jar",
}
