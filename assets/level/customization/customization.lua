-- The dress-up screen: the heroine's figure and one icon per garment of
-- level/vezasclothes.lua (same ids, textures and types); offsets place each
-- model's centre on the figure, counted from its top-left corner. The rows
-- leave room between them for the "wearing" band above a worn icon and the
-- "new" tag under a new one.

CustomizableVeza { x = 220, y = 170 }

Garment { texture = "robe_white", id = 0, garmentType = 0, default = true, x = 480, y = 128, offsetX = 80, offsetY = 215 }
Garment { texture = "robe_blue", id = 1, garmentType = 0, default = true, x = 562, y = 128, offsetX = 80, offsetY = 215 }
Garment { texture = "sandals", id = 2, garmentType = 1, default = true, x = 644, y = 128, offsetX = 80, offsetY = 400 }
Garment { texture = "linen_pants", id = 3, garmentType = 3, default = true, x = 726, y = 128, offsetX = 80, offsetY = 290 }
Garment { texture = "linen_shirt", id = 4, garmentType = 2, default = true, x = 808, y = 128, offsetX = 80, offsetY = 150 }
Garment { texture = "gloves_wrap", id = 5, garmentType = 4, default = false, x = 480, y = 226, offsetX = 80, offsetY = 236 }
Garment { texture = "gloves_stone", id = 6, garmentType = 4, default = false, x = 562, y = 226, offsetX = 80, offsetY = 236 }
Garment { texture = "gloves_chair", id = 7, garmentType = 4, default = false, x = 644, y = 226, offsetX = 80, offsetY = 236 }
Garment { texture = "robe_silk", id = 8, garmentType = 0, default = false, x = 726, y = 226, offsetX = 80, offsetY = 215 }
Garment { texture = "slippers", id = 9, garmentType = 1, default = false, x = 808, y = 226, offsetX = 80, offsetY = 400 }
Garment { texture = "sneakers", id = 10, garmentType = 1, default = false, x = 480, y = 324, offsetX = 80, offsetY = 400 }
Garment { texture = "silk_shirt", id = 11, garmentType = 2, default = false, x = 562, y = 324, offsetX = 80, offsetY = 150 }
Garment { texture = "tunic", id = 12, garmentType = 2, default = false, x = 644, y = 324, offsetX = 80, offsetY = 150 }
Garment { texture = "silk_pants", id = 13, garmentType = 3, default = false, x = 726, y = 324, offsetX = 80, offsetY = 290 }
Garment { texture = "capri_pants", id = 14, garmentType = 3, default = false, x = 808, y = 324, offsetX = 80, offsetY = 290 }
Garment { texture = "robe_flower", id = 15, garmentType = 0, default = false, x = 480, y = 422, offsetX = 80, offsetY = 215 }
Garment { texture = "gloves_silk", id = 16, garmentType = 4, default = false, x = 562, y = 422, offsetX = 80, offsetY = 236 }
