-- Shown when the game could not leave full screen. It may run outside the
-- screen flow, so it only builds the dialog; its button closes it.

PushModal("togglewindowedfailed")
MakeDialog
{
  Bitmap
  {
    name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "message", x = kCenter, y = 50, w = 420, h = 120, label = "togglewindowedfailed",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 22, FColor(0.11, 0.30, 0.33, 1) },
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
DoFitToChildren()
