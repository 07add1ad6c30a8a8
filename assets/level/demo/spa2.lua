-- The demo level's second sublevel, the day whose story brings in the moles:
-- the elegant ladies, the cowboys and the teenagers, one of the two elegant
-- ladies a mole. The mole comes first, while every waiting chair is free, so
-- that the day always brings the mole its story tells of. A new customer
-- every 5 to 11 seconds while a waiting chair is free.
--
-- Patience: these kinds lose 95 (cowboy, teenager) or 110 (elegant lady)
-- points a second while they wait, so a heart lasts 2200 points: 23 s for
-- the cowboy and the teenager, 20 s for the elegant lady.
SetCustomerPatienceTimer(2200)
RegisterCustomerElegantLady{count = 1, tanningTime = 3, firstCustomer = true,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerElegantLady{count = 1, tanningTime = 3}
RegisterCustomerCowboy{count = 2, tanningTime = 3}
RegisterCustomerTeenager{count = 2, tanningTime = 3}
SetSpawnTimeRanges(8000, 3000)
