-- The demo level's third sublevel: the businessmen, the old men and a
-- mother who snores when she loses a heart, two of the guests moles; a new
-- one every 6 to 10 seconds while a waiting chair is free.
--
-- Patience: a heart every 25 points, 20 s for the businessman (rate 1.25),
-- 25 s for the old man (1.0), 33 s for the mother (0.75).
SetCustomerPatienceTimer(25)
RegisterCustomerBusinessman{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerOldMan{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerMother{count = 1, tanningTime = 4}
SetSpawnTimeRanges(8000, 2000)
