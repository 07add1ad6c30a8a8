-- A question whose text the caller gives at run time.
local question = gQuestionText or ""
SetPressGuard(kPressGuardTime)
local function Answer(name, label, t)
  t.name = name
  table.insert(t, Text { name = "label", label = label })
  return Button(t)
end
MakeDialog
{
  Window
  {
    name = "runtime", x = kCenter, y = kCenter, w = 480, h = 300,
    Text { name = "text", label = "#" .. question },
    Answer("btnYes", "q_yes", { default = true }),
    Answer("btnNo", "q_no", { cancel = true }),
  },
}
