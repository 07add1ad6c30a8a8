-- A notice whose "OK" neither Enter nor Escape presses.
MakeDialog
{
  Window
  {
    name = "keyless", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "tell" },
    QvrButton { name = "btnOk", label = "q_ok" },
  },
}
