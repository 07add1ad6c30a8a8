-- The game window with a syntax error: it cannot be opened.

MakeDialog
{
  WndGame { name = "WndGameParent", x = 0, y = 0, w = 1024, h = 768 },
  -- the table is never closed
