-- The first round: the clock at the top, off its dock and half off the
-- screen; a generator that runs dry after 41 drops of 400 ms.
SetClock(900, 20)
CreateIngredientGenerator { ingredientType = 0, maxDropNum = 40, uTimeBetweenCreation = 400 }
