-- The demo level's floor props: the treatment jars, the bin that glows
-- while a table waits for one, the laundry basket and the scenery. Each
-- stands clear of the stations' pictures, so a press on it never reaches a
-- station behind it (the jacuzzi takes a press anywhere in its bounds, its
-- glow's too).

-- Plain jars, always there.
Treatment{ type = 0, cost = 10, x = 250, y = 548, zLayer = 548 }
Treatment{ type = 1, cost = 12, x = 300, y = 548, zLayer = 548 }
Treatment{ type = 2, cost = 14, x = 350, y = 548, zLayer = 548 }

-- Enhanced jars, only while the treatment factory has stock; each hides
-- the plain jar of its type.
Treatment{ type = 0, enhanced = true, cost = 20, x = 250, y = 548, zLayer = 548 }
Treatment{ type = 1, enhanced = true, cost = 24, x = 300, y = 548, zLayer = 548 }
Treatment{ type = 2, enhanced = true, cost = 28, x = 350, y = 548, zLayer = 548 }

TreatmentBin{ textureName = "common/stations/treatmentbin/bin.xml", x = 162, y = 580, zLayer = 580 }

-- The laundry basket beside the incoming changing room: the janitor takes
-- the clean robes from it when the room runs out.
Decoration{ textureName = "level/demo/decorations/laundry", x = 175, y = 332, zLayer = 332 }

Decoration{ textureName = "common/decorations/plant", x = 40, y = 600, zLayer = 600 }
Decoration{ textureName = "common/decorations/plant", x = 900, y = 600, zLayer = 600 }
