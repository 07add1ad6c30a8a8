-- The first how-to page: the day at the spa. Pointing at a mood names what
-- it means and shows the face that goes with it. The customers' roll-over
-- pictures sit in "CustomerRollOvers", which the instructions window keeps
-- hidden until a mood is pointed at.

local kInk = FColor(0.2, 0.25, 0.27, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local function Mood(name, y, label, meaning, picture)
  return QvrButton
  {
    name = name, x = 0, y = y, label = label, graphics = kFaces,
    font = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) },
    rollOverCommand = function()
      SetLabel("txtMood", GetString(meaning))
      EnableWindow(picture, true)
    end,
    rollOutCommand = function()
      SetLabel("txtMood", "")
      EnableWindow(picture, false)
    end,
  }
end

MakeDialog
{
  Window
  {
    name = "basics", x = 0, y = 0, w = 716, h = 432,
    Text
    {
      name = "body", x = 0, y = 0, w = 716, h = 250, label = "howto_basics",
      font = { "fonts/arial.mvec", 19, kInk },
    },
    Mood("btnHappy", 262, "howto_happy", "howto_happy_meaning", "moodHappy"),
    Mood("btnAngry", 332, "howto_angry", "howto_angry_meaning", "moodAngry"),
    Text
    {
      name = "txtMood", x = 220, y = 272, w = 320, h = 110, label = "#", flags = kVAlignCenter,
      font = { "fonts/arial.mvec", 20, kInk },
    },
    Window
    {
      name = "CustomerRollOvers", x = 556, y = 232, w = 160, h = 200,
      Bitmap { name = "moodHappy", x = 0, y = 0, image = "common/screens/stats/veza_agree" },
      Bitmap { name = "moodAngry", x = 0, y = 0, image = "common/screens/stats/veza_no_agree" },
    },
  },
}
