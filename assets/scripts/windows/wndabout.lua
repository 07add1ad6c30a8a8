-- A modal dialog over the title screen.

MakeDialog
{
  Bitmap
  {
    name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 26, w = 420, h = 40, label = "about_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, FColor(0.11, 0.30, 0.33, 1) },
    },
    Text
    {
      name = "body", x = kCenter, y = 78, w = 400, h = 120, label = "about_text",
      flags = kHAlignCenter, font = { "fonts/arial.mvec", 19, FColor(0.2, 0.25, 0.27, 1) },
    },
    Button
    {
      name = "btnClose", x = kCenter, y = 214, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_close", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
