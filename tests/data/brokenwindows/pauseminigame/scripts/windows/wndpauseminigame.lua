-- The minigames' pause window with a syntax error: it cannot be opened.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  -- the table is never closed
