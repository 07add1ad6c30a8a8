-- The mixer's results with a syntax error: they cannot be opened.

MakeDialog
{
  WndMixerStats
  {
    name = "WndEndOfGameStats", x = kCenter, y = kCenter, w = 800, h = 600,
  -- the table is never closed
