-- A minigame's tutorial window with a syntax error: it cannot be opened.

MakeDialog
{
  Bitmap
  {
    name = "TutorialWindow", x = kCenter, y = kCenter, image = "common/gui/panel",
  -- the table is never closed
