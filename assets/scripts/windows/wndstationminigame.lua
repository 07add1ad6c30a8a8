-- The host of a station minigame, opened under "WndGameParent": closing it
-- ends the minigame.

MakeDialog
{
  WndStationMinigame { name = "WndStationMinigame", x = 0, y = 0, w = kMax, h = kMax },
}
