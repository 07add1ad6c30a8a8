-- The demo level's last sublevel: every demo kind of guest, longer visits,
-- three moles, a new guest every 6.5 to 9.5 seconds.
RegisterCustomerBusinessman{count = 2, tanningTime = 3}
RegisterCustomerElegantLady{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerCowboy{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerTeenager{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerMother{count = 1, tanningTime = 3}
RegisterCustomerOldMan{count = 1, tanningTime = 3}
RegisterCustomerHollywoodTwins{count = 1, tanningTime = 3}
SetSpawnTimeRanges(8000, 1500)
