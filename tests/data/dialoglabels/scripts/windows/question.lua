-- A question answered with yes or no.
MakeDialog
{
  Window
  {
    name = "question", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "ask" },
    QvrButton { name = "btnYes", label = "q_yes" },
    QvrButton { name = "btnNo", label = "q_no" },
  },
}
