-- Two robes alike at the spa; robe_b is blue there and red on the dress-up
-- figure. The pants have no spa picture.
SetVezasClothes
{
  { textureName = "robe_a", garmentType = 0, default = true },
  { textureName = "robe_b", garmentType = 0 },
  { textureName = "sandals", garmentType = 1, default = true, velocityFactor = 1.0 },
  { textureName = "pants_a", garmentType = 3 },
}
