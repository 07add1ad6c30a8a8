-- A minigame's tutorial-end window with a syntax error: it cannot be
-- opened.

MakeDialog
{
  Bitmap
  {
    name = "TutorialWindowComplete", x = kCenter, y = kCenter, image = "common/gui/panel",
  -- the table is never closed
