# The start-up benchmark runs the real game: its main callback, the game's
# libraries, and a wrapper that sees every finished frame.
target_sources(bench_startup PRIVATE ${PROJECT_SOURCE_DIR}/game/main/GameMain.cpp)
target_link_libraries(bench_startup PRIVATE qvr_game)
target_link_options(bench_startup PRIVATE -Wl,--wrap=_ZN9TRenderer8EndFrameEb)
