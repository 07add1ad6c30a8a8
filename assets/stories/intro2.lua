-- The introduction of the second level: three pages. The heroine's picture
-- is sticky, so it stays while the player turns the pages; the guest of the
-- second page goes with it.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro2_title",
  ContentText = "story_intro2_text",
  ContentY = -60,
  imageChildren =
  {
    -- sticky, picture, x, y, style, mirrored
    { 1, "common/characters/story/veza", 60, 300 },
  },
}

StoryPage
{
  ContentText = "story_intro2_page2",
  ContentY = -60,
  imageChildren =
  {
    { 0, "common/characters/story/guest", 780, 300, nil, 1 },
  },
}

StoryPage
{
  ContentText = "story_intro2_page3",
  ContentY = -60,
}
