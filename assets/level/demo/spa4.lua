-- The demo level's fourth sublevel: a busier day with the twins and a
-- mother who snores, three moles, a new guest every 6 to 10 seconds.
RegisterCustomerBusinessman{count = 2, tanningTime = 3}
RegisterCustomerElegantLady{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerCowboy{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerTeenager{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerMother{count = 1, tanningTime = 3}
RegisterCustomerHollywoodTwins{count = 1, tanningTime = 3}
SetSpawnTimeRanges(8000, 2000)
