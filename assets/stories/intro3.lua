-- The introduction of level 3: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro3_title",
  ContentText = "story_intro3_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
