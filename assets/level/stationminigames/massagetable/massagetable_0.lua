-- Massage at the massage table, level 0: three rounds, each on a fresh bar
-- below the last.
CreateBackground{ texture = "common/stations/minigames/background", px = 512, py = 300 }
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_horizontal", gauge = "common/stations/minigames/gauge",
    px = 0, py = -60, pxOffset = 0, pyOffset = 60, speed = 220, direction = 0, optionCount = 3,
    repeatCount = 3,
}
