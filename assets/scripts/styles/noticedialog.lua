-- The look of a notice: a panel over a shade with a heading, a message and
-- an OK button that closes it. The notices of a damaged and of a failed
-- save and of a failed switch to a window share it. t: name (the panel's),
-- label (the heading's label; without one the message takes its room too)
-- and message (a label, or "#" and the text itself).

function NoticeDialog(t)
  local ink = FColor(0.11, 0.30, 0.33, 1)
  local panel = { name = t.name, x = kCenter, y = kCenter, image = "common/gui/panel" }
  local top = 24
  if t.label then
    table.insert(panel, Text
    {
      name = "heading", x = kCenter, y = top, w = 420, h = 40, label = t.label,
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, ink },
    })
    top = 72
  end
  table.insert(panel, Text
  {
    name = "message", x = kCenter, y = top, w = 420, h = 196 - top, label = t.message,
    flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, ink },
  })
  table.insert(panel, Button
  {
    name = "btnOk", x = kCenter, y = 214, w = 220, h = 56, close = true, default = true, cancel = true,
    graphics = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" },
    Text
    {
      name = "label", x = 0, y = 0, w = 220, h = 52, label = "dialog_ok", flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
    },
  })
  MakeDialog
  {
    Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
    Bitmap(panel),
  }
end
