-- The introduction of level 5: its spa. The minigame that comes with it
-- shows how to play it when its first round starts.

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
