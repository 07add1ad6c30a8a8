-- Closing time: the spa's doors close; the customers inside are still
-- served. A click or any key closes the notice.

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "WndSpaTimeUp", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "txtTimeUp", x = kCenter, y = 36, w = 420, h = 56, label = "spa_time_up",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 36, FColor(0.11, 0.30, 0.33, 1) },
    },
    -- The day is not over yet: the notice says who is still to be served.
    Text
    {
      name = "txtStillInside", x = kCenter, y = 100, w = 420, h = 100, label = "spa_time_up_inside",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnOk", x = kCenter, y = 220, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
