-- The introduction of level 4: its spa, then how to play the minigame that
-- comes with it.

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

StoryPage
{
  ContentText = "story_intro4_howto",
  ContentY = -40,
}
