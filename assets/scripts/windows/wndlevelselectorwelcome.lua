-- The level selector greets a new player once.

local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }
local kText = FColor(0.11, 0.30, 0.33, 1)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "WndLevelSelectorWelcome", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "text", x = 30, y = 30, w = 420, h = 170, label = "selector_welcome_text", flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial.mvec", 24, kText },
    },
    Button
    {
      name = "btnOK", x = kCenter, y = 220, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = kButtonFaces,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
             font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) } },
    },
  },
}
