-- The introduction of level 10: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro10_title",
  ContentText = "story_intro10_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
