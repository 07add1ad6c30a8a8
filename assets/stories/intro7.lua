-- The introduction of level 7: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro7_title",
  ContentText = "story_intro7_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
