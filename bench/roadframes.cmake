# The frame-cost benchmark runs the real game too: its main callback, the
# game's libraries, and a wrapper that sees every finished frame.
target_sources(bench_roadframes PRIVATE ${PROJECT_SOURCE_DIR}/game/main/GameMain.cpp)
target_link_libraries(bench_roadframes PRIVATE qvr_game)
target_link_options(bench_roadframes PRIVATE -Wl,--wrap=_ZN9TRenderer8EndFrameEb)
