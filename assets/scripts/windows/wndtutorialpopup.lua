-- The tutorial's hint at the top right of the spa or minigame. The tutorial
-- manager puts the step's text into "txtEntryDesc", shows the leaf in
-- "bmpIcon" in the sublevels that want it, and moves, shows and hides the
-- window itself.

MakeDialog
{
  WndTutorialPopUp
  {
    name = "WndTutorialPopUp", w = 440, h = 110,
    Bitmap
    {
      x = 0, y = 0, image = "common/gui/reminder_panel",
      QvrBitmap { name = "bmpIcon", x = 12, y = 31, image = "common/screens/tutorial/leaf_icon" },
      Text
      {
        name = "txtEntryDesc", x = 64, y = 10, w = 360, h = 90, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, FColor(0.2, 0.25, 0.27, 1) },
      },
    },
  },
}
