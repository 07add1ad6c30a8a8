-- The options: sound and music volumes (heard at once, stored when the
-- player leaves with Close), full screen (stored at once, so the next start
-- uses it). Enter presses Close; Escape leaves without storing the volumes,
-- whatever was touched, and the stored ones are heard again.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local function Slider_(name)
  return Slider
  {
    name = name, x = 0, y = 0, w = 260, h = 28, hslider = true,
    railtop = "common/gui/rail_top", railmid = "common/gui/rail_mid", railbot = "common/gui/rail_bot",
    sliderimage = "common/gui/slider_thumb", sliderrollimage = "common/gui/slider_thumb_over",
  }
end

-- The window places the labels; the full-screen label stands left of its
-- box, so it is only as wide as the room there.
local function Label(name, label, w, h)
  return Text
  {
    name = name, x = 0, y = 0, w = w, h = h, label = label, flags = kVAlignCenter,
    font = { "fonts/arial.mvec", 16, kInk },
  }
end

local function SwitchWindowMode()
  ToggleFullScreen(false)
  SaveWindowMode()
end

local function Close()
  SaveVolumeLevels()
  CloseWindow(true)
end

MakeDialog
{
  WndOptions
  {
    name = "options", x = 0, y = 0, w = 1024, h = 768,
    Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
    Bitmap { name = "panel", x = 176, y = 224, image = "common/gui/panel_medium" },
    Text
    {
      name = "heading", x = kCenter, y = 262, w = 400, h = 44, label = "options_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
    },
    Label("sfxlevel2", "options_sound", 260, 22),
    Slider_("soundVolumeSlider"),
    Label("musiclevel2", "options_music", 260, 22),
    Slider_("musicVolumeSlider"),
    Label("fullscreen2", "options_fullscreen", 78, 38),
    Button
    {
      name = "checkboxFullscreen", type = kToggle, x = 0, y = 0, command = SwitchWindowMode,
      graphics = { "widgets/toggle0", "widgets/toggle1", "widgets/toggle2", "widgets/toggle3" },
    },
    Button
    {
      name = "checkboxTrashCan", type = kToggle, x = 0, y = 0, command = ToggleTrashCan,
      graphics = { "widgets/toggle0", "widgets/toggle1", "widgets/toggle2", "widgets/toggle3" },
    },
    Text { name = "txtTrashCan", x = 0, y = 0, w = 200, h = 22, label = "options_trashcan" },
    QvrButton
    {
      name = "btnClose", x = kCenter, y = 556, label = "dialog_close", graphics = kFaces,
      default = true,
      font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
      command = Close,
    },
  },
}
