-- A notice whose only button reads "No".
MakeDialog
{
  Bitmap
  {
    name = "notice", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text { name = "text", x = 30, y = 30, w = 420, h = 170, label = "tell", font = { "fonts/arial.mvec", 24, FColor(0, 0, 0, 1) } },
    Button { name = "btnNo", x = 130, y = 220, close = true, cancel = true, Text { name = "label", label = "q_no" } },
  },
}
