-- The main menu: the welcome with the current player's name, the bubbles,
-- the menu music and the buttons of the side screens. Its buttons post
-- their presses to the screen flow (scripts/mainloop.lua).

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kButtonFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

local function MenuButton(name, y, label)
  return Button
  {
    name = name, x = kCenter, y = y, w = 220, h = 56, graphics = kButtonFaces, sound = "audio/sfx/sfx_pop.ogg",
    Text
    {
      name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/arial_rounded.mvec", 26, FColor(1, 1, 1, 1) },
    },
  }
end

MakeDialog
{
  -- The picture lies under the menu, which draws its bubbles over it.
  Bitmap
  {
    name = "background", x = 0, y = 0, image = "common/screens/menu_background",
    WndMainMenu
    {
      name = "mainmenu", x = 0, y = 0, w = 1024, h = 768, bgm = "audio/music/music_menu.ogg",

      Text
      {
        name = "heading", x = kCenter, y = 40, w = 760, h = 100, label = "title_heading",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 80, kInk },
      },
      Text
      {
        name = "welcome", x = kCenter, y = 140, w = 400, h = 34, label = "menu_welcome",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 24, kInk },
      },
      Text
      {
        name = "welcomeNew", x = kCenter, y = 140, w = 400, h = 34, label = "menu_welcome_new",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 24, kInk },
      },
      QvrText
      {
        name = "txtPlayerName", x = kCenter, y = 176, w = 360, h = 44, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 30, kInk },
      },

      MenuButton("btnPlay", 236, "menu_play"),
      MenuButton("btnChangePlayer", 300, "menu_change_player"),
      MenuButton("btnOptions", 364, "menu_options"),
      MenuButton("btnHighScores", 428, "menu_high_scores"),
      MenuButton("btnInstructions", 492, "menu_instructions"),
      MenuButton("btnCredits", 556, "menu_credits"),
      MenuButton("btnQuit", 620, "menu_quit"),

      -- While a window of this name exists, closing the game window comes to
      -- the screen flow, which asks before quitting.
      Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
    },
  },
}

-- The line over the name: a player who has not played yet is welcomed, one
-- who has is welcomed back; with nobody playing it waits for the name. The
-- name request and the player change call it again, while a dialog holds
-- the menu's own ticks: the name follows at once too.
function ShowMenuWelcome()
  local someone = UserCount() > 0
  local new = someone and FirstTimePlayed()
  EnableWindow("welcome", someone and not new)
  EnableWindow("welcomeNew", new)
  SetWelcomeName()
end
ShowMenuWelcome()
