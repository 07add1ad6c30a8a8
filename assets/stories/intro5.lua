-- The introduction of level 5: its spa, then how to play the minigame that
-- comes with it.

StoryPage
{
  BackgroundImage = "common/screens/title_background",
  TitleText = "story_intro5_title",
  ContentText = "story_intro5_text",
  ContentY = -40,
  LeftChar = "common/characters/story/veza",
  LeftImagePosX = 60,
  LeftImagePosY = 300,
}

StoryPage
{
  ContentText = "story_intro5_howto",
  ContentY = -40,
}
