-- A notice closed by its "OK", which Enter and Escape press.
MakeDialog
{
  Window
  {
    name = "okay", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "tell" },
    QvrButton { name = "btnOk", label = "q_ok", default = true, cancel = true },
  },
}
