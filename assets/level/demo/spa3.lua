-- The demo level's third sublevel: two of the guests are moles; a new one
-- every 6 to 10 seconds while a waiting chair is free.
RegisterCustomerBusinessman{count = 2, tanningTime = 3}
RegisterCustomerElegantLady{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerCowboy{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerTeenager{count = 1, tanningTime = 4}
RegisterCustomerOldMan{count = 1, tanningTime = 3}
SetSpawnTimeRanges(8000, 2000)
