-- The quit question with a syntax error: it cannot be opened.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "quitquestion", x = kCenter, y = kCenter, image = "common/gui/panel",
  -- the table is never closed
