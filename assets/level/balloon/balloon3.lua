-- The third sublevel: faster still, and the bird comes more often.
terrain.textureVelocity = { x = -45, y = 0, z = 0 }
item.itemVelocity = { x = -45, y = 0, z = 0 }
bird.numofAppearance = 5
bird.minTimeCreation = 4
bird.maxTimeCreation = 8
