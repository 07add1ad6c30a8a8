-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo level's treatment chair, massage table (the heroine's massage is
-- a game of rounds) and treatment table (the body wrap game).

StationTreatmentChair{ EntityName = "treatmentchair1", node = 17, dispX = 0, dispY = 0, UpgradeState = "1" }
StationMassageTable{ EntityName = "massagetable1", node = 18, dispX = -0.02, dispY = 0, UpgradeState = "1",
                     customerOffsetY = -20 }
StationTreatmentTable{ EntityName = "treattable1", node = 20, dispX = -0.04, dispY = 0, UpgradeState = "1",
                       customerOffsetY = -20 }
