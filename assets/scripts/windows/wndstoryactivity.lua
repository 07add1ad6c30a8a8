-- The story window an activity opens before it starts; the story script run
-- in it fills the pages. Until the story pages exist it shows a dimmed
-- screen with a button that goes on.

MakeDialog
{
  Bitmap
  {
    name = "WndStoryActivity", x = 0, y = 0, image = "common/screens/fadebackground",
    Button
    {
      name = "btnFinish", x = kCenter, y = 600, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
