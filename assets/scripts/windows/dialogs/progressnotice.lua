-- Shown once over the main menu when the saved file was found damaged at
-- start: either the save before it was restored, or only part of it could
-- be read. The text is the one ProgressNotice() names; OK closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "progressnotice", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 24, w = 420, h = 40, label = "progress_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, kInk },
    },
    Text
    {
      name = "message", x = kCenter, y = 72, w = 420, h = 124, label = ProgressNotice(),
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, kInk },
    },
    Button
    {
      name = "btnOk", x = kCenter, y = 214, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
