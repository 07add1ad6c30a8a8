-- The introduction of level 9: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro9_title",
  ContentText = "story_intro9_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
