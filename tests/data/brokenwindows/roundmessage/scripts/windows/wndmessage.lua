-- The message a minigame round begins with, with a syntax error: it cannot
-- be opened.

MakeDialog
{
  WndMessage
  {
    name = "WndMessage", x = kCenter, y = kCenter, w = 480, h = 300, countDown = 1000, resetTimer = true,
  -- the table is never closed
