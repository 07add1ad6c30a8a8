-- The first how-to page: the day at the spa in a few lines. Pointing at a
-- mood names what it means. The customers' roll-over pictures sit in
-- "CustomerRollOvers", which the instructions window keeps hidden.

local kInk = FColor(0.2, 0.25, 0.27, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local function Mood(name, y, label, meaning)
  return QvrButton
  {
    name = name, x = 0, y = y, label = label, graphics = kFaces,
    font = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) },
    rollOverCommand = function() SetLabel("txtMood", GetString(meaning)) end,
    rollOutCommand = function() SetLabel("txtMood", "") end,
  }
end

MakeDialog
{
  Window
  {
    name = "basics", x = 0, y = 0, w = 720, h = 380,
    Text
    {
      name = "body", x = 0, y = 0, w = 720, h = 200, label = "howto_basics",
      font = { "fonts/arial.mvec", 20, kInk },
    },
    Mood("btnHappy", 220, "howto_happy", "howto_happy_meaning"),
    Mood("btnAngry", 290, "howto_angry", "howto_angry_meaning"),
    Text { name = "txtMood", x = 260, y = 240, w = 440, h = 90, label = "#", font = { "fonts/arial.mvec", 20, kInk } },
    Window
    {
      name = "CustomerRollOvers", x = 560, y = 200, w = 160, h = 180,
      Bitmap { name = "moodHappy", x = 0, y = 0, image = "common/screens/stats/veza_agree" },
      Bitmap { name = "moodAngry", x = 0, y = 0, image = "common/screens/stats/veza_no_agree" },
    },
  },
}
