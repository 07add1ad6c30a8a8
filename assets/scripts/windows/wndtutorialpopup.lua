-- The tutorial's hint. The tutorial manager puts the step's text into
-- "txtEntryDesc", shows the leaf in "bmpIcon" in the sublevels that want it
-- (and hides it elsewhere), and moves, shows and hides the window itself:
-- its left edge is 1024 minus the owner's offset minus this width (the spa's
-- offset 710 puts it at the top left, a minigame's default 0 at the top
-- right). The text keeps equal margins on both sides, so it stays centred
-- on the panel whether the leaf shows in the left one or not.

MakeDialog
{
  WndTutorialPopUp
  {
    name = "WndTutorialPopUp", w = 300, h = 110,
    Bitmap
    {
      x = 0, y = 0, image = "common/screens/tutorial/popup_panel",
      QvrBitmap { name = "bmpIcon", x = 8, y = 31, image = "common/screens/tutorial/leaf_icon" },
      Text
      {
        name = "txtEntryDesc", x = 52, y = 10, w = 196, h = 90, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, FColor(0.2, 0.25, 0.27, 1) },
      },
    },
  },
}
