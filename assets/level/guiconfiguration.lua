-- The spa level's HUD, run when a level starts: the dock along the bottom,
-- the money bar, the green points bar in its container, the green level's
-- box with its leaf, the green goal, the clock and the evidence holes.
-- The boxes' alpha counts only in the game's first sublevel.

SetHudDock(0, 672)
SetCompletionBar(120, 704)
SetGreenContainerBar(430, 698, 0.5)
SetGreenPointsBar(438, 704)
SetGreenPointsBox(680, 688, 0.5)
SetGreenPointsGoalBox(840, 688, 0.5)
SetClock(48, 720)
SetEvidenceHoles{ { 20, 50 }, { 56, 50 }, { 92, 50 } }
