-- The second sublevel: the world scrolls faster.
terrain.textureVelocity = { x = -38, y = 0, z = 0 }
item.itemVelocity = { x = -38, y = 0, z = 0 }
