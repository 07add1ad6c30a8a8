-- How to play: the entry story of the minigame's first round, shown however
-- the round is started (the level that brings the minigame, or its button).

StoryPage
{
  TitleText = "howto_garden_title",
  ContentText = "howto_garden",
  transition = "fade",
}
