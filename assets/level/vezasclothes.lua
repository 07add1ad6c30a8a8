-- The heroine's garments; the list position is the garment id. Types: 0 robe,
-- 1 shoes, 2 shirt, 3 pants, 4 gloves. Of two defaults of a type the first
-- is worn. The heroine wears robes only when chosen, never by default. The
-- default shoes set her walking speed: they must be there.
-- Gloves give their velocityFactor as a share off the working time of the
-- stations their entityName names.

SetVezasClothes
{
  { textureName = "robe_white", garmentType = 0, default = true, velocityFactor = 0.1, entityName = "" },
  { textureName = "robe_blue", garmentType = 0, default = true, velocityFactor = 0.1, entityName = "" },
  { textureName = "sandals", garmentType = 1, default = true, velocityFactor = 1.0, entityName = "" },
  { textureName = "linen_pants", garmentType = 3, default = true, velocityFactor = 0.0, entityName = "" },
  { textureName = "linen_shirt", garmentType = 2, default = true, velocityFactor = 0.0, entityName = "" },
  { textureName = "gloves_wrap", garmentType = 4, default = false, velocityFactor = 0.2, entityName = "stoneAndBodyWrap" },
  { textureName = "gloves_stone", garmentType = 4, default = false, velocityFactor = 0.3, entityName = "stoneMassage" },
  { textureName = "gloves_chair", garmentType = 4, default = false, velocityFactor = 0.3, entityName = "treatmentChair" },
  { textureName = "robe_silk", garmentType = 0, default = false, velocityFactor = 0.1, entityName = "" },
  { textureName = "slippers", garmentType = 1, default = false, velocityFactor = 1.1, entityName = "" },
  { textureName = "sneakers", garmentType = 1, default = false, velocityFactor = 1.2, entityName = "" },
  { textureName = "silk_shirt", garmentType = 2, default = false, velocityFactor = 0.0, entityName = "" },
  { textureName = "tunic", garmentType = 2, default = false, velocityFactor = 0.0, entityName = "" },
  { textureName = "silk_pants", garmentType = 3, default = false, velocityFactor = 0.0, entityName = "" },
  { textureName = "capri_pants", garmentType = 3, default = false, velocityFactor = 0.0, entityName = "" },
  { textureName = "robe_flower", garmentType = 0, default = false, velocityFactor = 0.1, entityName = "" },
  { textureName = "gloves_silk", garmentType = 4, default = false, velocityFactor = 0.1, entityName = "treatmentChair" },
}
