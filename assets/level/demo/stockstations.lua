-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's stocking and soothing stations: the tea table with a
-- batch of three cups, an incense, the angel caller, the jacuzzi and one
-- bottle of each bath additive; a second incense and the angel caller are
-- for sale in the upgrade shop.

-- A batch takes the first places: three cups along the back of the plain
-- table, a fourth in front on the larger one the shop sells, and room for
-- six in two rows.
StationFoodTable{
    EntityName = "foodtable1", node = 26, dispX = 0, dispY = 0, UpgradeState = "1", zLayer = 470,
    workingBarOffsetX = 0, tableOffsetX = 0, tableOffsetY = -4,
    cupsPositions = { { -36, -70 }, { 0, -70 }, { 36, -70 }, { 0, -38 }, { -36, -38 }, { 36, -38 } },
}

-- Lit from the heroine's rest point, to its left.
StationIncense{
    EntityName = "incense1", node = 13, dispX = -1.675, dispY = 0, UpgradeState = "1",
    relaxingRadius = 200,
}

-- A second incense for sale in the upgrade shop, in the aisle below the
-- shiatsu mat's price tag; unbought, the shop takes it away when it closes.
StationIncense{
    EntityName = "incense2", node = 7, dispX = 0, dispY = 0.143, UpgradeState = "not",
    relaxingRadius = 200,
}

-- For sale in the upgrade shop, as the second incense.
AngelCaller{ EntityName = "angelcaller1", node = 11, dispX = 0, dispY = 0, UpgradeState = "not" }

StationJacuzzi{
    EntityName = "jacuzzi1", node = 24, dispX = 0, dispY = 0, UpgradeState = "1",
    customerOffsetX = 0, customerOffsetY = -30,
}

-- The bottles stand in front of the radio.
JacuzziBottle{ type = 0, cost = 8, x = 770, y = 575, zLayer = 575 }
JacuzziBottle{ type = 1, cost = 10, x = 795, y = 575, zLayer = 575 }
JacuzziBottle{ type = 2, cost = 12, x = 820, y = 575, zLayer = 575 }
