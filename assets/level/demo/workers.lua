-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's workers: the heroine and the three staff, each at its
-- rest node of navgraph.xml. The massage helper is for hire in the upgrade
-- shop: unhired, the shop sends it away when it closes.

Veza{ EntityName = "veza", restNode = 13, tanningBedRestNode = 13, yOffsetShadow = 0 }
FoodHelper{ EntityName = "foodhelper", restNode = 14, tanningBedRestNode = 14, yOffsetShadow = 0 }
MassageHelper{ EntityName = "massagehelper", restNode = 5, tanningBedRestNode = 5, yOffsetShadow = 0,
               UpgradeState = "not" }
Janitor{ EntityName = "janitor", restNode = 4, tanningBedRestNode = 4, yOffsetShadow = 0 }
