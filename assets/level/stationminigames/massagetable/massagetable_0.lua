-- Massage at the massage table, level 0: three rounds, each on a fresh bar
-- right of the last. The panel stands on the back wall, above the stations
-- and right of the tutorial's hint; its hint line tells what to click.
CreateBackground{
    texture = "common/stations/minigames/background_wide", px = 662, py = 72,
    hint = "stationminigame_hint_massagetable", hintX = 0, hintY = -34, hintWidth = 600, hintHeight = 40,
}
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_short", gauge = "common/stations/minigames/gauge",
    px = -200, py = 28, pxOffset = 200, pyOffset = 0, speed = 130, direction = 0, optionCount = 3,
    repeatCount = 3,
}
