-- The dress-up screen's buttons with a syntax error: none is made.

MakeDialog
{
  QvrButton
  {
    name = "customApply", x = 480, y = 530, w = 140, h = 56,
  -- the table is never closed
