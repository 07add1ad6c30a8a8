-- Run by the demo spa level (spa.lua); node numbers are those of navgraph.xml.
-- The demo spa floor: the stations a visit runs through, from the chair
-- at the entrance to the register, on the demo navigation graph.

StationWaitingChair{ EntityName = "waitingchair1", node = 28, dispX = 0, dispY = 0 }
-- A second chair: the Hollywood twins come only when two are free.
StationWaitingChair{ EntityName = "waitingchair2", node = 29, dispX = 0, dispY = 0 }

StationChangingRoomIn{ EntityName = "changingroomin1", node = 16, dispX = 0, dispY = 0 }
-- The back row's stations stand a few pixels apart (dispX nudges a station
-- off its node): no picture lies on another, and the shower's price tag in
-- the upgrade shop stays on the screen.
StationShower{ EntityName = "shower1", node = 22, dispX = 0.11, dispY = 0 }
StationShiatsuMat{ EntityName = "shiatsumat1", node = 19, dispX = -0.03, dispY = 0, customerOffsetY = -10 }
StationChangingRoomOut{ EntityName = "changingroomout1", node = 27, dispX = 0, dispY = 0 }

-- The paying customer stands at node 30, the queue behind at 31 and 32 and,
-- for an upgraded register's third and fourth places, back along the hall.
StationCashRegister{ EntityName = "cashregister1", node = 30, dispX = 0, dispY = -0.2,
                     customerNodes = { 30, 31, 32, 15, 14 } }

-- The radio plays through speakers at node 15, in the hall; the radio
-- itself stands between the tea table and the outgoing changing room.
StationRadio{ EntityName = "radio1", node = 15, dispX = -1.33, dispY = -1.5, radioNode = 15 }
StationRestRoom{ EntityName = "restroom1", node = 23, dispX = 0, dispY = 0 }
