-- The story pages with a syntax error: no page, a minigame's how-to among
-- them, can be opened.

MakeDialog
{
  WndStoryActivity
  {
    name = "WndStoryActivity", x = 0, y = 0, w = 1024, h = 768,
  -- the table is never closed
