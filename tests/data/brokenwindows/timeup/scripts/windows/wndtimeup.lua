-- A minigame round's time-up notice with a syntax error: it cannot be
-- opened.

MakeDialog
{
  Bitmap
  {
    name = "timeup", x = kCenter, y = kCenter, image = "common/gui/panel",
  -- the table is never closed
