-- The introduction of level 1: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro1_title",
  ContentText = "story_intro1_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
