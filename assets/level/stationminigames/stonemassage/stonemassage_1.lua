-- The demo levels share the first level's stonemassage game.
dofile("level/stationminigames/stonemassage/stonemassage_0.lua")
