-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The stone massage with one pot of cold and one of hot stones, and the
-- tanning bed with its three levels. Pots and buttons stay hidden: they
-- lend their pictures to the stations' minigames.

StoneMassagePot{ type = 0, cost = 6 }
StoneMassagePot{ type = 1, cost = 7 }

TanningBedButton{ type = 0 }
TanningBedButton{ type = 1 }
TanningBedButton{ type = 2 }

StationStoneMassage{ EntityName = "stonemassage1", node = 21, dispX = -0.02, dispY = 0, UpgradeState = "1" }
StationTanningBed{ EntityName = "tanningbed1", node = 25, dispX = 0, dispY = 0, UpgradeState = "1" }
