-- A new treatment runs low: the factory makes more. It lies over the selector for a few seconds.

MakeDialog
{
  WndReminder
  {
    name = "TreatmentFactoryReminder", x = 560, y = 140, w = 440, h = 110, lifeTime = 6000,
    Bitmap
    {
      x = 0, y = 0, image = "common/gui/reminder_panel",
      Text
      {
        name = "txtReminder", x = 20, y = 12, w = 400, h = 86, label = "selector_reminder_factory",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, FColor(0.2, 0.25, 0.27, 1) },
      },
    },
  },
}
