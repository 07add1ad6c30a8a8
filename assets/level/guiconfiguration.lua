-- The spa level's HUD, run when a level starts: the dock along the bottom,
-- the money bar, the green points bar in its container, the green level's
-- box with its leaf, the green goal, the clock and the evidence holes.
-- The boxes' alpha counts only in the game's first sublevel.

SetHudDock(0, 672)
SetCompletionBar(150, 704)
SetGreenContainerBar(452, 698, 0.5)
SetGreenPointsBar(460, 704)
SetGreenPointsBox(760, 688, 0.5)
SetGreenPointsGoalBox(916, 688, 0.5)
SetClock(60, 720)
SetEvidenceHoles{ { 20, 20 }, { 56, 20 }, { 92, 20 } }
