-- Run by the demo spa level once it places its staff.
-- The demo level's workers: the heroine and the three hired staff, each at
-- its rest node of navgraph.xml.

Veza{ EntityName = "veza", restNode = 0, tanningBedRestNode = 0, yOffsetShadow = 46 }
FoodHelper{ EntityName = "foodhelper", restNode = 4, tanningBedRestNode = 4, yOffsetShadow = 46 }
MassageHelper{ EntityName = "massagehelper", restNode = 8, tanningBedRestNode = 8, yOffsetShadow = 46 }
Janitor{ EntityName = "janitor", restNode = 7, tanningBedRestNode = 7, yOffsetShadow = 46 }
