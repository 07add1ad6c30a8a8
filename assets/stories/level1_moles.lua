-- The first day that brings moles (the demo spa's second sublevel): what a
-- mole does, how to stop one, and what the mole icons of the next days
-- count. Shown until the day is passed, like every entry story.

StoryPage
{
  TitleText = "story_moles_title",
  ContentText = "story_moles_page1",
  ContentX = 90,
  ContentY = -40,
  transition = "fade",
  imageChildren =
  {
    -- sticky, picture, x, y, style, mirrored: a guest with the mole in her
    -- thought bubble.
    { 0, "common/characters/story/guest", 130, 270 },
    { 0, "common/characters/ideas/balloon", 250, 216 },
    { 0, "common/characters/ideas/mole", 265, 224 },
  },
}

StoryPage
{
  TitleText = "story_moles_title",
  ContentText = "story_moles_page2",
  ContentY = -80,
  ContentText2 = "story_moles_page3",
  Content2Y = 150,
  imageChildren =
  {
    -- The icons as the HUD shows them, as many as every level asks: one
    -- mole caught, one to go.
    { 0, "common/gui/mole", 475, 400 },
    { 0, "common/gui/mole_empty", 520, 400 },
  },
}
