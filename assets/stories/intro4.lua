-- The introduction of level 4: one page.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro4_title",
  ContentText = "story_intro4_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}
