-- Shown after the demo spa's second sublevel is passed for the first time.

StoryPage
{
  TitleText = "story_spa_exit_title",
  ContentText = "story_spa_exit_page1",
  transition = "fade",
}
