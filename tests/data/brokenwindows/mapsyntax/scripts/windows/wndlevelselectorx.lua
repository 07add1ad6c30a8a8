-- The level selector with a syntax error: it cannot be swapped in.

MakeDialog
{
  WndLevelSelectorX
  {
    name = "selector",
  -- the table is never closed
