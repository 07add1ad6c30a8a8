-- The demo level's first sublevel: the tutorial's customer comes first, as
-- soon as the tutorial starts; after it, a day of easy guests, a new one
-- every 8 to 12 seconds while a waiting chair is free.
-- Every level's first day plays this script. The businessman is a mole only
-- where the day's table asks for one (moleCount): never on the first
-- level's, whose tutorial teaches the floor; on the second level's he is its
-- tutorial's customer, who throws the robes about at the changing room and
-- tries to take the money at the register, and the day's mole after it; on
-- the later levels' he is the day's mole.
--
-- Patience: a waiting customer loses its kind's patience rate in points a
-- second and a heart for every 28 points: a heart every 22 s for the
-- businessman (rate 1.25), 28 s for the old man (1.0), 37 s for the mother
-- (0.75). The kinds with rates near 100 (cowboy, teenager, elegant lady)
-- need patience in the thousands and come on days of their own (the second
-- and the fifth).
SetCustomerPatienceTimer(28)
RegisterCustomerBusinessman{count = 1, tanningTime = 3, firstCustomer = true,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerOldMan{count = 2, tanningTime = 3}
RegisterCustomerMother{count = 1, tanningTime = 3}
SetSpawnTimeRanges(10000, 2000)
