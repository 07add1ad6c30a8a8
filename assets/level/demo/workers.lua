-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's workers: the heroine and two hired staff, each at its
-- rest node of navgraph.xml. The massage helper is hired from the second
-- sublevel on (spa2.lua); until then the heroine gives the massages, as the
-- massage table's game.

Veza{ EntityName = "veza", restNode = 13, tanningBedRestNode = 13, yOffsetShadow = 46 }
FoodHelper{ EntityName = "foodhelper", restNode = 14, tanningBedRestNode = 14, yOffsetShadow = 46 }
Janitor{ EntityName = "janitor", restNode = 4, tanningBedRestNode = 4, yOffsetShadow = 46 }
