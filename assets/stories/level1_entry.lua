-- The demo spa's first morning: run in the story window before the tutorial.

StoryPage
{
  TitleText = "story_spa_entry_title",
  ContentText = "story_spa_entry_page1",
  transition = "fade",
}
