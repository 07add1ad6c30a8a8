-- The third sublevel: white joins the spoonfuls, and the wheels may want
-- its light mixes.
WhiteIngredient{ activate = true }
