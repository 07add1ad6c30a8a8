-- A first-time hint of the spa level: what to do about something the day
-- meets for the first time. It stands at the top of the back wall, above
-- the wish bubbles of the customers at the back row's stations, and has no
-- life time (lifeTime 0): it stays until the player closes it with a click
-- on it (the cross in its corner says so), or the level takes it away once
-- what it names is over. Her clicks in the spa leave it open, so she can
-- read it while she acts on it, and a click on it reaches nothing beneath.
-- A station's panel stands there too: the hint waits while one is open.
-- The level puts its text into "txtReminder".

MakeDialog
{
  WndReminder
  {
    name = "WndLesson", x = kCenter, y = 16, w = 440, h = 110, lifeTime = 0, closeOnClick = true,
    Bitmap
    {
      x = 0, y = 0, image = "common/gui/reminder_panel",
      Text
      {
        name = "txtReminder", x = 20, y = 10, w = 392, h = 90, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 18, FColor(0.2, 0.25, 0.27, 1) },
      },
      Bitmap { name = "bmpClose", x = 414, y = 6, image = "common/gui/lesson_close" },
    },
  },
}
