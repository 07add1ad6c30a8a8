-- The demo level's first sublevel: the tutorial's customer comes first, as
-- soon as the tutorial starts; after it, a day of easy guests, a new one
-- every 8 to 12 seconds while a waiting chair is free.
-- Every level's first day plays this script. The businessman is a mole only
-- where the day's table asks for one (moleCount): never on the first
-- level's, whose tutorial teaches the floor; on the second level's he is its
-- tutorial's customer, who throws the robes about at the changing room and
-- tries to take the money at the register, and the day's mole after it; on
-- the later levels' he is the day's mole.
RegisterCustomerBusinessman{count = 1, tanningTime = 3, firstCustomer = true,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerOldMan{count = 1, tanningTime = 3}
RegisterCustomerTeenager{count = 1, tanningTime = 3}
RegisterCustomerElegantLady{count = 1, tanningTime = 3}
SetSpawnTimeRanges(10000, 2000)
