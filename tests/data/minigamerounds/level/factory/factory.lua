-- Every round: the dock on the tray.
SetHudDock(640, 680)
