-- A yes-or-no question: the caller puts the question's text in gQuestionText
-- and opens this with DoModal, which answers true for Yes. No and Escape
-- answer the No button's name (its close flag): callers compare with true.
-- Enter answers Yes, or No where the caller sets gQuestionDestroys: a
-- question whose Yes destroys what cannot come back (a player and all she
-- played). The click that opened the question does not answer it.

local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }
local kText = FColor(0.11, 0.30, 0.33, 1)
local question = gQuestionText or ""
local destroys = gQuestionDestroys == true
gQuestionText = nil
gQuestionDestroys = nil

local function Answer(name, x, label, t)
  t.name = name
  t.x = x
  t.y = 220
  t.w = 220
  t.h = 56
  t.graphics = kButtonFaces
  table.insert(t, Text
  {
    name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
  })
  return Button(t)
end

SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "Question", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "text", x = 30, y = 30, w = 420, h = 170, label = "#" .. question, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial.mvec", 24, kText },
    },
    Answer("btnYes", 12, "dialog_yes", { default = not destroys, command = function() CloseWindow(true) end }),
    Answer("btnNo", 244, "dialog_no", { close = true, cancel = true, default = destroys }),
  },
}
