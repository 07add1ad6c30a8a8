-- The spa level's pause window with a syntax error: it cannot be opened.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "pausemenu", x = kCenter, y = kCenter, image = "common/gui/panel",
  -- the table is never closed
