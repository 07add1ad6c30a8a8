-- The day's results with a syntax error: they cannot be opened.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndLevelStats
  {
    name = "WndLevelStats", x = 0, y = 0, w = 800, h = 600,
  -- the table is never closed
