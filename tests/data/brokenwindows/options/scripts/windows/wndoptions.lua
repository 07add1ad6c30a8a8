-- The options with a syntax error: they cannot be opened.

MakeDialog
{
  WndOptions
  {
    name = "options", x = 0, y = 0, w = 1024, h = 768,
  -- the table is never closed
