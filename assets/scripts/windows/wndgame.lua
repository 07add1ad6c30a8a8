-- The game area: the running activity draws and takes input through the
-- WndGame window, which is also the parent ("WndGameParent") of the windows
-- activities open over the game (station minigames, the upgrade shop). The
-- HUD texts, the tutorial's finish button (hidden until a tutorial shows it)
-- and the menu button lie above it. Its menu button, Escape and the game
-- losing the foreground open the pause of a day or a round.

-- The spa's texts sit on its dock (level/guiconfiguration.lua), beside the
-- bars they belong to; the top left is the watermark's. The money is light
-- on the dock's dark window (as the score and clock are on a minigame's own
-- ground), the goals and the green level dark on its light ground.
local kInk = FColor(0.11, 0.30, 0.33, 1)
local kHudFont = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kSmallLightFont = { "fonts/arial_rounded.mvec", 18, FColor(1, 1, 1, 1) }
local kSmallFont = { "fonts/arial_rounded.mvec", 18, kInk }
local kButtonFont = kHudFont
local kSmallFaces =
{
  "common/gui/qvr_button_small_up", "common/gui/qvr_button_small_over", "common/gui/qvr_button_small_down",
}
local kSlimFaces =
{
  "common/gui/qvr_button_slim_up", "common/gui/qvr_button_slim_over", "common/gui/qvr_button_slim_down",
  "common/gui/qvr_button_slim_disabled",
}
local kSlimButtonFont = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }

MakeDialog
{
  WndGame { name = "WndGameParent", x = 0, y = 0, w = 1024, h = 768 },
  -- The money: dollars ending where the cents begin, under the money bar
  -- (120 to 360); a minigame moves it to its own place.
  Text { name = "txtScore", x = 100, y = 726, w = 100, h = 32, label = "#", flags = kHAlignRight, font = kHudFont },
  Text { name = "txtClock", x = 804, y = 10, w = 200, h = 32, label = "#", flags = kHAlignRight, font = kHudFont },
  -- The spa level's money cents, goals and green level; a minigame leaves
  -- them as they are. The goals stand under their marks, the green level
  -- beside the leaf in its box.
  Text { name = "txtScoreCents", x = 202, y = 731, w = 36, h = 24, label = "", font = kSmallLightFont },
  Text
  {
    name = "txtTargetScore", x = 230, y = 731, w = 80, h = 24, label = "", flags = kHAlignCenter, font = kSmallFont,
  },
  Text
  {
    name = "txtExpertScore", x = 320, y = 731, w = 80, h = 24, label = "", flags = kHAlignCenter, font = kSmallFont,
  },
  Text
  {
    name = "txtGreenTargetScore", x = 485, y = 731, w = 50, h = 24, label = "", flags = kHAlignCenter,
    font = kSmallFont,
  },
  Text
  {
    name = "txtGreenExpertTargetScore", x = 535, y = 731, w = 50, h = 24, label = "", flags = kHAlignCenter,
    font = kSmallFont,
  },
  Text
  {
    name = "txtGreenPointsScore", x = 730, y = 694, w = 96, h = 28, label = "", flags = kVAlignCenter,
    font = kSmallFont,
  },
  -- Where the spa's "closed" tag hangs after closing time.
  Window { name = "closeTagWindow", x = 402, y = 560, w = 220, h = 56 },
  -- "Skip tutorial", slim: the spa's dock is full but for a strip under the
  -- green boxes, left of the menu button, where a spa day moves it (the place
  -- below). A minigame keeps it here, at the foot between its docks.
  QvrButton
  {
    name = "btnFinishTutorial", x = 412, y = 712, graphics = kSlimFaces, label = "tutorial_skip",
    font = kSlimButtonFont, enableVisibility = false,
    command = function() if FinishTutorial then FinishTutorial() end end,
  },
  Window { name = "spaFinishTutorialPlace", x = 690, y = 730, w = 200, h = 32 },
  QvrButton
  {
    name = "menu_open", x = 904, y = 700, w = 100, h = 56, graphics = kSmallFaces, label = "menu",
    font = kButtonFont, command = function() DoModal("scripts/windows/wndpauseminigame.lua") end,
  },
  -- While a window of this name exists, closing the game window comes to
  -- the screen flow, which asks before quitting and says what is lost.
  Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
}
