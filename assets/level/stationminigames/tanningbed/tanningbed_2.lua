-- The demo levels share the first level's tanningbed game.
dofile("level/stationminigames/tanningbed/tanningbed_0.lua")
