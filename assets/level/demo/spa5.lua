-- The demo level's last sublevel: the elegant ladies, the cowboys and the
-- teenagers on their longest visits, three moles, a new guest every 6.5 to
-- 9.5 seconds.
--
-- Patience: a heart every 2000 points, 21 s for the cowboy and the teenager
-- (rate 95), 18 s for the elegant lady (110).
SetCustomerPatienceTimer(2000)
RegisterCustomerElegantLady{count = 2, tanningTime = 3,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerCowboy{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
RegisterCustomerTeenager{count = 2, tanningTime = 4,
  moleProperties = {count = 1, throwRobesWaitTime = 4, stealTreatmenWaitTime = 5, stealCashWaitTime = 6,
                    treatmentsToSteal = 1, moneyToSteal = 10}}
SetSpawnTimeRanges(8000, 1500)
