-- A statement answered with yes or no.
SetPressGuard(kPressGuardTime)
MakeDialog
{
  Window
  {
    name = "statement", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "tell", flags = kHAlignCenter + kVAlignCenter },
    QvrButton { name = "btnYes", label = "q_yes", default = true, command = function() CloseWindow(true) end },
    QvrButton { name = "btnNo", label = "q_no", cancel = true, command = function() CloseWindow(false) end },
  },
}
