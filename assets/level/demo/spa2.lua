-- The demo level's second sublevel, the day whose story brings in the moles:
-- the demo kinds of customer, one of the two elegant ladies a mole, and the
-- Hollywood twins. The mole comes first, while every waiting chair is free,
-- so that the day always brings the mole its story tells of. A new customer
-- every 5 to 11 seconds while a waiting chair is free.
RegisterCustomerBusinessman{count = 2, tanningTime = 3}
RegisterCustomerElegantLady{count = 1, tanningTime = 3, firstCustomer = true,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerElegantLady{count = 1, tanningTime = 3}
RegisterCustomerCowboy{count = 1, tanningTime = 3}
RegisterCustomerTeenager{count = 1, tanningTime = 3}
RegisterCustomerMother{count = 1, tanningTime = 3}
RegisterCustomerOldMan{count = 1, tanningTime = 3}
RegisterCustomerHollywoodTwins{count = 1, tanningTime = 3}
SetSpawnTimeRanges(8000, 3000)
