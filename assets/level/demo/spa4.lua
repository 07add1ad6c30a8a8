-- The demo level's fourth sublevel: a busier day with the businessmen, the
-- old men, the snoring mother and the Hollywood twins, who chat and cost
-- their neighbours hearts; three moles, a new guest every 6 to 10 seconds.
--
-- Patience: a heart every 22 points, 18 s for the businessman (rate 1.25),
-- 22 s for the old man (1.0), 29 s for the mother and the twins (0.75).
SetCustomerPatienceTimer(22)
RegisterCustomerBusinessman{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerOldMan{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerMother{count = 1, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerHollywoodTwins{count = 1, tanningTime = 3}
SetSpawnTimeRanges(8000, 2000)
