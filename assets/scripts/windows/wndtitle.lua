-- The title screen: background, title, the button that plays the demo spa,
-- the buttons for the dialogs (players, the framework's widgets, about,
-- quit) and the music volume. The frame squeezes it onto wide full screens.

local kDark = FColor(0.11, 0.30, 0.33, 1)
local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

local function MenuButton(name, y, label, x)
  return Button
  {
    name = name, x = x or kCenter, y = y, w = 220, h = 56, graphics = kButtonFaces, sound = "audio/sfx/sfx_pop.ogg",
    Text
    {
      name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
    },
  }
end

MakeDialog
{
  TitleScreen
  {
    name = "title", x = 0, y = 0, w = 1024, h = 768,
    background = "common/screens/title_background",

    Text
    {
      name = "heading", x = kCenter, y = 60, w = 760, h = 110, label = "title_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 88, kDark },
    },
    Text
    {
      name = "subheading", x = kCenter, y = 170, w = 600, h = 50, label = "title_subheading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 32, kDark },
    },

    MenuButton("btnPlay", 260, "title_play"),
    MenuButton("btnPlayers", 330, "title_players", 282),
    MenuButton("btnFramework", 330, "title_framework", 522),
    MenuButton("btnAbout", 400, "title_about"),
    MenuButton("btnQuit", 470, "title_quit"),

    Text
    {
      name = "volumeLabel", x = kCenter, y = 550, w = 300, h = 34, label = "title_volume",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 24, kDark },
    },
    -- Named after its sound group: the frame ties it to the music volume.
    Slider
    {
      name = "music_type", x = kCenter, y = 590, w = 260, h = 28, hslider = true,
      railtop = "common/gui/rail_top", railmid = "common/gui/rail_mid", railbot = "common/gui/rail_bot",
      sliderimage = "common/gui/slider_thumb", sliderrollimage = "common/gui/slider_thumb_over",
    },

    -- While a window of this name exists, closing the game window comes to
    -- the screen flow, which asks before quitting.
    Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
  },
}
