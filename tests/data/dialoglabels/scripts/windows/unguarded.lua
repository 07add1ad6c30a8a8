-- A question that takes presses as soon as it shows.
MakeDialog
{
  Window
  {
    name = "unguarded", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "ask" },
    QvrButton { name = "btnYes", label = "q_yes", default = true },
    QvrButton { name = "btnNo", label = "q_no", cancel = true },
  },
}
