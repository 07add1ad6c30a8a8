-- Shown once in a run when a save failed: the reason in plain words, and
-- that the game goes on. It may open over any screen, outside the screen
-- flow, so it only builds the dialog; its button closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local reason = SaveFailureReason()
if reason == "" then reason = "savefailed_other" end

PushModal("savefailed")
MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "savefailed", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "heading", x = kCenter, y = 24, w = 420, h = 40, label = "savefailed_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, kInk },
    },
    Text
    {
      name = "message", x = kCenter, y = 72, w = 420, h = 124,
      label = "#" .. GetString("savefailed", GetString(reason)),
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, kInk },
    },
    Button
    {
      name = "btnOk", x = kCenter, y = 214, w = 220, h = 56, close = true, default = true, cancel = true,
      graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
      Text
      {
        name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
      },
    },
  },
}
DoFitToChildren()
