-- The tanning bed's bar: three slots, one per tanning level, and a gauge
-- sliding along them.
CreateBackground{ texture = "common/stations/minigames/background", px = 512, py = 330 }
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_horizontal",
    gauge = "common/stations/minigames/gauge",
    px = 0, py = 30,
    speed = 180,
    direction = 0,
    optionCount = 3,
}
