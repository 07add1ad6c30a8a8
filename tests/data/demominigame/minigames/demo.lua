-- The demo minigame's own script, run when it starts: the HUD clock, the
-- dock under the HUD and the place of the score text.

SetClock(900, 20)
SetHudDock(0, 688)
SetScoreTextPosition(40, 24)
