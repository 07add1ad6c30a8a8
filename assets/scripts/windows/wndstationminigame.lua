-- The host of a station minigame, opened under "WndGameParent": closing it
-- ends the minigame. A press within pressGuardTime milliseconds of the panel
-- showing was aimed at the floor before the player saw the panel: it goes to
-- the floor and does not answer the panel.

MakeDialog
{
  WndStationMinigame
  {
    name = "WndStationMinigame", x = 0, y = 0, w = kMax, h = kMax, pressGuardTime = kPressGuardTime,
  },
}
