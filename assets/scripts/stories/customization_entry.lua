-- The dress-up screen's story, shown once per player: what the screen does.

StoryPage
{
  BackgroundImage = "level/customization/background",
  TitleText = "customization_title",
  ContentText = "customization_story",
  LeftChar = "level/customization/texture/vezadressed",
  LeftImagePosX = 60,
  LeftImagePosY = 200,
  transition = "fade",
}
