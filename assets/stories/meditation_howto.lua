-- How to play: the entry story of the minigame's first round, shown however
-- the round is started (the level that brings the minigame, or its button).

StoryPage
{
  TitleText = "howto_meditation_title",
  ContentText = "howto_meditation",
  transition = "fade",
}
