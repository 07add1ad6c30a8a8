-- A question answered with yes or no, by a click or by Enter and Escape,
-- never by the click that opened it.
SetPressGuard(kPressGuardTime)
MakeDialog
{
  Window
  {
    name = "question", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "ask" },
    QvrButton { name = "btnYes", label = "q_yes", default = true },
    QvrButton { name = "btnNo", label = "q_no", cancel = true },
  },
}
