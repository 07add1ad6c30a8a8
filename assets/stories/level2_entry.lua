-- The first morning of the later demo levels: run before their tutorial.

StoryPage
{
  TitleText = "story_spa2_entry_title",
  ContentText = "story_spa2_entry_page1",
  transition = "fade",
}
