-- New clothes wait for the heroine.
-- It lies along the top of the selector for a few seconds, in a place of its
-- own beside the other reminders.

MakeDialog
{
  WndReminder
  {
    name = "CustomizationReminder", x = 770, y = 20, w = 246, h = 74, lifeTime = 6000,
    Bitmap
    {
      x = 0, y = 0, image = "common/gui/reminder_small",
      Text
      {
        name = "txtReminder", x = 12, y = 6, w = 222, h = 62, label = "selector_reminder_customization",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 15, FColor(0.2, 0.25, 0.27, 1) },
      },
    },
  },
}
