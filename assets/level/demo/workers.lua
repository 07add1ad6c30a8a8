-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's workers: the heroine and the three staff, each at its
-- rest node of navgraph.xml. The tea helper and the massage helper are for
-- hire in the upgrade shop (level/upgrades.lua): a helper stands on the
-- floor once hired; unhired, the shop sends it away when it closes, and a
-- day without the shop starts without it.

Veza{ EntityName = "veza", restNode = 13, tanningBedRestNode = 13, yOffsetShadow = 0 }
-- The tea helper waits in the aisle under the massage table, where no
-- price tag of the shop hangs over it.
FoodHelper{ EntityName = "foodhelper", restNode = 6, tanningBedRestNode = 6, yOffsetShadow = 0,
            UpgradeState = "not" }
MassageHelper{ EntityName = "massagehelper", restNode = 5, tanningBedRestNode = 5, yOffsetShadow = 0,
               UpgradeState = "not" }
Janitor{ EntityName = "janitor", restNode = 4, tanningBedRestNode = 4, yOffsetShadow = 0 }
