-- The stone massage's thermometer: four stones along a vertical bar, the
-- mercury rising and falling over them, the first pot beside the lowest
-- stone and the second beside the top one. The bar sits at the panel's
-- middle, where the arrow follows the mercury's top.
CreateBackground{ texture = "common/stations/minigames/stonemassage/background", px = 512, py = 330 }
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_vertical",
    gauge = "common/stations/minigames/stonemassage/column",
    px = 0, py = 0,
    speed = 0.6,
    direction = 1,
    optionCount = 2,
    optionScale = 1.2,
    option1PosX = -90, option1PosY = 90,
    option2PosX = -90, option2PosY = -90,
    mercuryPosX = 90, mercuryPosY = 0,
}
