-- The game area: the running activity draws and takes input through the
-- WndGame window, which is also the parent ("WndGameParent") of the windows
-- activities open over the game (station minigames, the upgrade shop). The
-- HUD texts, the tutorial's finish button (hidden until a tutorial shows it)
-- and the menu button lie above it.

local kHudFont = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kFaces =
{
  "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down",
  "common/gui/qvr_button_disabled",
}

MakeDialog
{
  WndGame { name = "WndGameParent", x = 0, y = 0, w = 1024, h = 768 },
  Text { name = "txtScore", x = 20, y = 10, w = 200, h = 32, label = "#", font = kHudFont },
  Text { name = "txtClock", x = 804, y = 10, w = 200, h = 32, label = "#", flags = kHAlignRight, font = kHudFont },
  QvrButton
  {
    name = "btnFinishTutorial", x = 412, y = 700, graphics = kFaces, label = "dialog_ok",
    font = kHudFont, enableVisibility = false,
    command = function() if FinishTutorial then FinishTutorial() end end,
  },
  QvrButton
  {
    name = "menu_open", x = 904, y = 700, w = 100, h = 56, graphics = kFaces, label = "menu",
    font = kHudFont, command = function() DoModal("scripts/windows/wndpauseminigame.lua") end,
  },
}
