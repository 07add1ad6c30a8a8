-- The demo level's first sublevel: the tutorial's customer comes first, as
-- soon as the tutorial starts; after it, a day of easy guests, a new one
-- every 8 to 12 seconds while a waiting chair is free.
RegisterCustomerBusinessman{count = 1, tanningTime = 3, firstCustomer = true}
RegisterCustomerOldMan{count = 1, tanningTime = 3}
RegisterCustomerTeenager{count = 1, tanningTime = 3}
RegisterCustomerElegantLady{count = 1, tanningTime = 3}
SetSpawnTimeRanges(10000, 2000)
