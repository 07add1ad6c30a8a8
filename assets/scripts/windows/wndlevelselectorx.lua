-- Where a finished level returns to. Until the level selector exists it
-- offers the demo spa again or the way out; the screen flow answers both
-- buttons as the title screen's. Positions are plain numbers: the screen
-- transition opens it outside the screen flow's script thread.

local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

local function MenuButton(name, y, label)
  return Button
  {
    name = name, x = 402, y = y, w = 220, h = 56, graphics = kButtonFaces, sound = "audio/sfx/sfx_pop.ogg",
    Text
    {
      name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
    },
  }
end

MakeDialog
{
  Bitmap
  {
    name = "WndLevelSelectorX", x = 0, y = 0, image = "common/screens/title_background",
    Text
    {
      name = "heading", x = 132, y = 120, w = 760, h = 100, label = "selector_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 60, FColor(0.11, 0.30, 0.33, 1) },
    },
    MenuButton("btnPlay", 300, "title_play"),
    MenuButton("btnQuit", 370, "title_quit"),
    Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
  },
}
