-- The story screen: the story window with its background, characters and
-- texts, and beside it the page buttons and the finish button, which reads
-- "skip" until the last page. The texts and the buttons stand on a panel, so
-- they read as well over the spa as over a page's own background and keep
-- off the spa's own buttons below it. The story script run in it (by the window's
-- scriptName, or by whoever opened it) builds the pages with StoryPage.

local kText = FColor(0.11, 0.30, 0.33, 1)
local kArrowNext = { "common/screens/level_select/next_normal", "common/screens/level_select/next_over",
                     "common/screens/level_select/next_pressed" }
local kArrowBack = { "common/screens/level_select/back_normal", "common/screens/level_select/back_over",
                     "common/screens/level_select/back_pressed" }

MakeDialog
{
  WndStoryActivity
  {
    name = "WndStoryActivity", x = 0, y = 0, w = 1024, h = 768, RightCharX = 820, RightCharY = 450,
    QvrBitmap { name = "storyBG", x = 0, y = 0, w = 1024, h = 768 },
    Bitmap { name = "CountryBG", x = 0, y = 0, w = 0, h = 0 },
    Bitmap { name = "storyPanel", x = 112, y = 40, image = "common/screens/story_panel" },
    -- As large as the tallest character (the dress-up figure).
    QvrBitmap { name = "LeftImage", x = 0, y = 0, w = 200, h = 440 },
    QvrBitmap { name = "RightImage", x = 0, y = 0, w = 200, h = 440 },
    QvrText
    {
      name = "TextTitle", x = 112, y = 60, w = 800, h = 80, label = "#",
      font = { "fonts/arial_rounded.mvec", 48, kText }, flags = kHAlignCenter + kVAlignCenter,
    },
    QvrText { name = "TextContent", x = 0, y = 0, w = 600, h = 0, label = "#", font = { "fonts/arial.mvec", 28, kText }, flags = kHAlignCenter },
    QvrText { name = "TextContent2", x = 0, y = 0, w = 600, h = 0, label = "#", font = { "fonts/arial.mvec", 24, kText }, flags = kHAlignCenter },
    QvrText { name = "TextContent3", x = 0, y = 0, w = 600, h = 0, label = "#", font = { "fonts/arial.mvec", 24, kText }, flags = kHAlignCenter },
  },
  -- Either side of the finish button, on the panel's bottom row.
  QvrButton { name = "btnPrevious", x = 300, y = 556, graphics = kArrowBack, command = function() OnBtnPrevious() end },
  QvrButton { name = "btnNext", x = 656, y = 556, graphics = kArrowNext, command = function() OnBtnNext() end },
  QvrButton
  {
    name = "btnFinish", x = 400, y = 560, close = true,
    graphics = { "common/screens/button/option_green", "common/screens/button/option_green_over",
                 "common/screens/button/option_green_pressed" },
    font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) }, label = "story_btn_skip",
  },
}
