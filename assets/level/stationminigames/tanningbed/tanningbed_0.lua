-- The tanning bed's bar: three slots, one per tanning level, and a gauge
-- sliding along them. The panel stands on the back wall, above the stations
-- and right of the tutorial's hint; its hint line tells what to click.
CreateBackground{
    texture = "common/stations/minigames/background", px = 600, py = 72,
    hint = "stationminigame_hint_tanningbed", hintX = 0, hintY = -34, hintWidth = 400, hintHeight = 40,
}
CreateStationMinigameBar{
    background = "common/stations/minigames/bar_horizontal",
    gauge = "common/stations/minigames/gauge",
    px = 0, py = 28,
    speed = 180,
    direction = 0,
    optionCount = 3,
}
