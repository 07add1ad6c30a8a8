-- A hint of the spa level over the middle of the play area. The level puts
-- its text into "txtReminder"; the window goes after "lifeTime" ms of the
-- game's clock, or at the player's next click in the spa; a click on the
-- hint itself closes it and reaches nothing beneath ("closeOnClick").

MakeDialog
{
  WndReminder
  {
    name = "WndReminder", w = 440, h = 110, lifeTime = 2000, closeOnClick = true,
    Bitmap
    {
      x = 0, y = 0, image = "common/gui/reminder_panel",
      Text
      {
        name = "txtReminder", x = 20, y = 12, w = 400, h = 86, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, FColor(0.2, 0.25, 0.27, 1) },
      },
    },
  },
}
