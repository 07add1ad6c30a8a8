-- Body wrap at the treatment table, level 1: three jars on a horizontal bar.
CreateBackground{ texture = "common/stations/minigames/background", px = 512, py = 300 }
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_horizontal", gauge = "common/stations/minigames/gauge",
    px = 0, py = 20, speed = 220, direction = 0, optionCount = 3,
}
