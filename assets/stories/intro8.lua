-- The introduction of level 8: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro8_title",
  ContentText = "story_intro8_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
