-- Opens the upgrade shop at the demo spa's second sublevel.

StoryPage
{
  TitleText = "story_spa_shop_title",
  ContentText = "story_spa_shop_page1",
  transition = "fade",
}
