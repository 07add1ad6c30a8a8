-- The second round: no clock; the first generator lasts 120 s, the second
-- only 90 drops of 320 ms.
local function Generator(type, limit, interval)
  CreateIngredientGenerator { ingredientType = type, maxDropNum = limit, uTimeBetweenCreation = interval }
end
Generator(0, 299, 400)
Generator(1, 89, 320)
