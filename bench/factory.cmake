# The treatment factory benchmark runs the minigame's objects and the same
# scene on Box2D directly.
target_link_libraries(bench_factory PRIVATE qvr_game)
