-- Body wrap at the treatment table, level 2: three jars on a horizontal bar.
-- The panel stands on the back wall, above the stations and the customers'
-- wish bubbles and right of the tutorial's hint; its hint line tells what
-- to click.
CreateBackground{
    texture = "common/stations/minigames/background", px = 600, py = 72,
    hint = "stationminigame_hint_bodywrap", hintX = 0, hintY = -34, hintWidth = 400, hintHeight = 40,
}
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_horizontal", gauge = "common/stations/minigames/gauge",
    px = 0, py = 28, speed = 240, direction = 0, optionCount = 3,
}
