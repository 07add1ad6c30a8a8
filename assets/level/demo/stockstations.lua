-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's stocking and soothing stations: the tea table with a
-- batch of three cups, an incense, the angel caller, the jacuzzi and one
-- bottle of each bath additive beside it.

StationFoodTable{
    EntityName = "foodtable1", node = 26, dispX = 0, dispY = 0, UpgradeState = "1", zLayer = 470,
    workingBarOffsetX = 0, tableOffsetX = 0, tableOffsetY = -4,
    cupsPositions = { { -36, -70 }, { 0, -70 }, { 36, -70 } },
}

StationIncense{
    EntityName = "incense1", node = 12, dispX = 0, dispY = 0, UpgradeState = "1",
    relaxingRadius = 200,
}

-- A second incense for sale in the upgrade shop; unbought, the shop takes
-- it away when it closes.
StationIncense{
    EntityName = "incense2", node = 18, dispX = 0, dispY = 0, UpgradeState = "not",
    relaxingRadius = 200,
}

AngelCaller{ EntityName = "angelcaller1", node = 11, dispX = 0, dispY = 0, UpgradeState = "1" }

StationJacuzzi{
    EntityName = "jacuzzi1", node = 24, dispX = 0, dispY = 0, UpgradeState = "1",
    customerOffsetX = 0, customerOffsetY = -30,
}

JacuzziBottle{ type = 0, cost = 8, x = 630, y = 540, zLayer = 540 }
JacuzziBottle{ type = 1, cost = 10, x = 660, y = 540, zLayer = 540 }
JacuzziBottle{ type = 2, cost = 12, x = 690, y = 540, zLayer = 540 }
