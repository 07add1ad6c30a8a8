-- A two-page story for the story window: the first page sets the scene and
-- starts the story's music, the second turns to the spa and keeps the
-- heroine's picture from the first.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_demo_title",
  ContentText = "story_demo_page1",
  ContentY = -40,
  LeftChar = "widgets/picture",
  LeftImagePosX = 40,
  LeftImagePosY = 180,
  Bgm = "audio/music/music_custom.ogg",
  transition = "fade",
  imageChildren =
  {
    -- sticky, picture, x, y, style, mirrored
    { 1, "textures/glowstar", 820, 60, { loopanimation = Pulse } },
  },
  textChildren =
  {
    -- sticky, label, style, x, y, width, height
    { 0, "story_demo_note", { font = { "fonts/arial.mvec", 18, FColor(0.2, 0.2, 0.3, 1) } }, 300, 600, 420, 60 },
  },
}

StoryPage
{
  TitleText = "story_demo_title",
  ContentText = "story_demo_page2",
  ContentText2 = "story_demo_page2b",
  Content2Y = 120,
  RightChar = "widgets/picture",
  removeStickies = false,
  imageChildren =
  {
    { 0, "widgets/picture", 600, 200, nil, 1 },
  },
}
