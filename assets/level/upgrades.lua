-- The upgrade catalogue: one RegisterUpgrade call per item the shop sells.
-- The order of the calls is each item's place in the saved progress record:
-- append new items, never reorder or remove one.

-- A station for sale: a level that places the angel caller with
-- UpgradeState = "not" offers it here, and removes it when it stays unbought.
RegisterUpgrade{ EntityName = "angelcaller1", UpgradeState = "1", Title = "upgrade_angelcaller",
                 Level = 1, SubLevel = 2, Cost = 150, Priority = 2 }

-- The shower's second state.
RegisterUpgrade{ EntityName = "shower1", UpgradeState = "2", Title = "upgrade_shower_2",
                 Level = 1, SubLevel = 2, Cost = 180, Priority = 1 }

-- The shiatsu mat's second state, as tech or eco. Both cost the same: once
-- bought, the shop swaps between them for free, so a dearer eco version
-- would only be bought the long way round.
RegisterUpgrade{ EntityName = "shiatsumat1", UpgradeState = "2", Title = "upgrade_shiatsumat_2",
                 Level = 1, SubLevel = 2, Cost = 250, Priority = 3,
                 Eco = { Title = "upgrade_shiatsumat_2_eco", Cost = 250 } }

-- The food helper only serves a tea table that was upgraded first, so it is
-- sold from the day the table's upgrade is: the same shop sells both.
RegisterUpgrade{ EntityName = "foodhelper", UpgradeState = "1", Title = "upgrade_foodhelper",
                 Level = 2, SubLevel = 1, Cost = 200, Priority = 0,
                 DependentOn = "foodtable1", DependentMsg = "food_helper_upgrade_1_depends_on_table" }

-- The tea table's second state, in the second demo level.
RegisterUpgrade{ EntityName = "foodtable1", UpgradeState = "2", Title = "upgrade_foodtable_2",
                 Level = 2, SubLevel = 1, Cost = 220, Priority = 1 }

-- A helper for hire: the level places the massage helper with
-- UpgradeState = "not".
RegisterUpgrade{ EntityName = "massagehelper", UpgradeState = "1", Title = "upgrade_massagehelper",
                 Level = 1, SubLevel = 2, Cost = 400, Priority = 4 }

-- A small station for sale: the second incense, placed with
-- UpgradeState = "not". Sold from the sixth level, whose sandalwood garden
-- brings the first incense it can burn.
RegisterUpgrade{ EntityName = "incense2", UpgradeState = "1", Title = "upgrade_incense2",
                 Level = 6, SubLevel = 1, Cost = 120, Priority = 5 }

-- Better stations for the later days of the first level.
RegisterUpgrade{ EntityName = "treattable1", UpgradeState = "2", Title = "upgrade_treattable_2",
                 Level = 1, SubLevel = 3, Cost = 350, Priority = 6 }
RegisterUpgrade{ EntityName = "stonemassage1", UpgradeState = "2", Title = "upgrade_stonemassage_2",
                 Level = 1, SubLevel = 4, Cost = 400, Priority = 7 }
RegisterUpgrade{ EntityName = "jacuzzi1", UpgradeState = "2", Title = "upgrade_jacuzzi_2",
                 Level = 1, SubLevel = 5, Cost = 450, Priority = 8 }
