-- The treatment factory's HUD for every sublevel; treatmentfactory1.lua to
-- treatmentfactory3.lua build each sublevel's machines.

-- The HUD's dock on the stock tray, right of the stock boxes: the score on
-- its dark window, the clock's hand on its dial.
SetHudDock(640, 680)
SetScoreTextPosition(658, 708)
SetClock(824, 724)
