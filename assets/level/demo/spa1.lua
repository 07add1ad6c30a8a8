-- The demo level's first sublevel, the tutorial: one customer, who comes
-- first, as soon as the tutorial starts.
RegisterCustomerBusinessman{count = 1, tanningTime = 3, firstCustomer = true}
SetSpawnTimeRanges(30000, 0)
