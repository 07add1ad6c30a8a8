-- The question the replay script asks: yes closes with true. The click on
-- the sublevel that asked does not answer it.

local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }
local kText = FColor(0.11, 0.30, 0.33, 1)

SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "ReplayLevel", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "text", x = 30, y = 30, w = 420, h = 170, label = "selector_replay_text", flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial.mvec", 24, kText },
    },
    Button
    {
      name = "btnYes", x = 18, y = 220, w = 220, h = 56, default = true, graphics = kButtonFaces,
      command = function() CloseWindow(true) end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "selector_yes", flags = kHAlignCenter + kVAlignCenter,
             font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) } },
    },
    Button
    {
      name = "btnNo", x = 238, y = 220, w = 220, h = 56, close = true, cancel = true, graphics = kButtonFaces,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "selector_no", flags = kHAlignCenter + kVAlignCenter,
             font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) } },
    },
  },
}
