-- The loading screen: "WndLoading" loads the next activity's assets one per
-- tick while its bar fills, then opens the game window and starts it.

MakeDialog
{
  Bitmap { name = "loadingBackground", x = 0, y = 0, image = "common/screens/fadebackground" },
  WndLoading
  {
    name = "WndLoading", x = 0, y = 0, w = 1024, h = 768,
    progBarImage = "common/gui/loading", progBarX = 312, progBarY = 560, xOffset = 0,
    Text
    {
      name = "txtLoading", x = kCenter, y = 500, w = 400, h = 40, label = "loading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, FColor(1, 1, 1, 1) },
    },
  },
}
