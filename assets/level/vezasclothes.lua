-- The heroine's garments; the list position is the garment id. Types: 0 robe,
-- 1 shoes, 2 shirt, 3 pants, 4 gloves. Of two defaults of a type the first
-- is worn.

SetVezasClothes
{
  { textureName = "robe_white", garmentType = 0, default = true, velocityFactor = 1.0, entityName = "" },
  { textureName = "robe_blue", garmentType = 0, default = true, velocityFactor = 1.1, entityName = "" },
  { textureName = "gloves_stone", garmentType = 4, default = false, velocityFactor = 0.9, entityName = "stoneMassage" },
}
