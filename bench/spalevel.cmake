# The spa level benchmark plays the demo level from the asset set on the
# tests' null screen.
target_link_libraries(bench_spalevel PRIVATE qvr_game)
target_include_directories(bench_spalevel PRIVATE ${PROJECT_SOURCE_DIR}/tests)
