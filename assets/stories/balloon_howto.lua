-- How to play: the entry story of the minigame's first round, shown however
-- the round is started (the level that brings the minigame, or its button).

StoryPage
{
  TitleText = "howto_balloon_title",
  ContentText = "howto_balloon",
  transition = "fade",
}
