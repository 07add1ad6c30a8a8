-- The message shown as play begins: it closes itself after "countDown" ms
-- or at any key, and then restarts the activity's clock ("resetTimer").

MakeDialog
{
  WndMessage
  {
    name = "WndMessage", x = kCenter, y = kCenter, w = 480, h = 300, countDown = 1000, resetTimer = true,
    Bitmap { x = 0, y = 0, image = "common/gui/panel" },
    Text
    {
      name = "txtMessage", x = kCenter, y = kCenter, w = 420, h = 200, label = "message_ready",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 36, FColor(0.11, 0.30, 0.33, 1) },
    },
  },
}
