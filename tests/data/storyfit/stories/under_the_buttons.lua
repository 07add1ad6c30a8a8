-- A page whose second text, lower on the panel, needs four lines: its last
-- line runs under the finish button and the page arrows drawn over the
-- story. Its box holds the four lines and the panel holds the box.

StoryPage
{
  TitleText = "storyfit_title",
  ContentText = "storyfit_short",
  ContentY = -120,
  ContentText2 = "storyfit_four_lines",
  Content2Y = 150,
}
