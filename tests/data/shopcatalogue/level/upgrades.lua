-- The shop tests' own catalogue: the demo floor's entities at fixed prices
-- (the game's own catalogue is level/upgrades.lua of the assets).

-- A station for sale: a level that places the angel caller with
-- UpgradeState = "not" offers it here, and removes it when it stays unbought.
RegisterUpgrade{ EntityName = "angelcaller1", UpgradeState = "1", Title = "upgrade_angelcaller",
                 Level = 1, SubLevel = 2, Cost = 50, Priority = 2 }

-- The shower's second state.
RegisterUpgrade{ EntityName = "shower1", UpgradeState = "2", Title = "upgrade_shower_2",
                 Level = 1, SubLevel = 2, Cost = 60, Priority = 1 }

-- The shiatsu mat's second state, as tech or eco.
RegisterUpgrade{ EntityName = "shiatsumat1", UpgradeState = "2", Title = "upgrade_shiatsumat_2",
                 Level = 1, SubLevel = 2, Cost = 80, Priority = 3,
                 Eco = { Title = "upgrade_shiatsumat_2_eco", Cost = 100 } }

-- The food helper only serves a tea table that was upgraded first.
RegisterUpgrade{ EntityName = "foodhelper", UpgradeState = "1", Title = "upgrade_foodhelper",
                 Level = 1, SubLevel = 2, Cost = 70, Priority = 0,
                 DependentOn = "foodtable1", DependentMsg = "food_helper_upgrade_1_depends_on_table" }

-- The tea table's second state, in the second demo level.
RegisterUpgrade{ EntityName = "foodtable1", UpgradeState = "2", Title = "upgrade_foodtable_2",
                 Level = 2, SubLevel = 1, Cost = 90, Priority = 1 }

-- A helper for hire: the level places the massage helper with
-- UpgradeState = "not".
RegisterUpgrade{ EntityName = "massagehelper", UpgradeState = "1", Title = "upgrade_massagehelper",
                 Level = 1, SubLevel = 2, Cost = 150, Priority = 4 }

-- A small station for sale: the second incense, placed with
-- UpgradeState = "not".
RegisterUpgrade{ EntityName = "incense2", UpgradeState = "1", Title = "upgrade_incense2",
                 Level = 1, SubLevel = 2, Cost = 30, Priority = 5 }
