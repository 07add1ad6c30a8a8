-- Run by the demo spa level once it places its stations.
-- The demo spa floor: the stations a visit runs through, from the chair
-- at the entrance to the register, on the demo navigation graph.

StationWaitingChair{ EntityName = "waitingchair1", node = 0, dispX = 0, dispY = 0 }

StationChangingRoomIn{ EntityName = "changingroomin1", node = 5, dispX = 0, dispY = 0 }
StationShower{ EntityName = "shower1", node = 6, dispX = 0, dispY = 0 }
StationShiatsuMat{ EntityName = "shiatsumat1", node = 7, dispX = 0, dispY = 0, customerOffsetY = -10 }
StationChangingRoomOut{ EntityName = "changingroomout1", node = 8, dispX = 0, dispY = 0 }

-- The paying customer stands at node 4, the queue behind at 3, 2, 1 and 0.
StationCashRegister{ EntityName = "cashregister1", node = 4, dispX = 0, dispY = -0.2, customerNodes = { 4, 3, 2, 1, 0 } }

-- The radio plays through speakers at node 9.
StationRadio{ EntityName = "radio1", node = 9, dispX = -1.5, dispY = -1.5, radioNode = 9 }
StationRestRoom{ EntityName = "restroom1", node = 1, dispX = 0, dispY = -1.2 }
