-- The stone massage's thermometer: four stones along a vertical glass, the
-- mercury rising and falling over them; the first pot (cold) beside the
-- lowest stone, the second (hot) beside the top one. The glass sits at the
-- panel's middle, where the arrow follows the mercury's top; the hint line
-- stands left of it. The panel stands on the back wall, above the stations
-- and right of the tutorial's hint.
CreateBackground{
    texture = "common/stations/minigames/stonemassage/background", px = 620, py = 72,
    hint = "stationminigame_hint_stonemassage", hintX = -150, hintY = 0, hintWidth = 180, hintHeight = 100,
}
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_vertical",
    gauge = "common/stations/minigames/stonemassage/column",
    px = 0, py = 0,
    speed = 0.6,
    direction = 1,
    optionCount = 2,
    optionScale = 0.9,
    option1PosX = 56, option1PosY = 45,
    option2PosX = 56, option2PosY = -45,
    mercuryPosX = 0, mercuryPosY = 0,
}
