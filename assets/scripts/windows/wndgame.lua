-- The game area: the running activity draws and takes input through the
-- WndGame window, which is also the parent ("WndGameParent") of the windows
-- activities open over the game (station minigames, the upgrade shop). The
-- HUD texts, the tutorial's finish button (hidden until a tutorial shows it)
-- and the menu button lie above it.

local kHudFont = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kSmallFont = { "fonts/arial_rounded.mvec", 18, FColor(1, 1, 1, 1) }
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
  -- The spa level's money cents, goals and green level; a minigame leaves
  -- them as they are.
  Text { name = "txtScoreCents", x = 110, y = 14, w = 40, h = 28, label = "", font = kSmallFont },
  Text { name = "txtTargetScore", x = 170, y = 14, w = 90, h = 28, label = "", font = kSmallFont },
  Text { name = "txtExpertScore", x = 260, y = 14, w = 90, h = 28, label = "", font = kSmallFont },
  Text { name = "txtGreenTargetScore", x = 360, y = 14, w = 50, h = 28, label = "", font = kSmallFont },
  Text { name = "txtGreenExpertTargetScore", x = 410, y = 14, w = 50, h = 28, label = "", font = kSmallFont },
  Text { name = "txtGreenPointsScore", x = 470, y = 14, w = 200, h = 28, label = "", font = kSmallFont },
  -- Where the spa's "closed" tag hangs after closing time.
  Window { name = "closeTagWindow", x = 440, y = 560, w = 144, h = 56 },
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
