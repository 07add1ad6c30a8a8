# The tweening benchmark runs the game framework's animator.
target_link_libraries(bench_tweening PRIVATE qvr_game)
