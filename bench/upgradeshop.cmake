# The upgrade shop benchmark opens the shop over the demo level from the
# asset set on the tests' null screen.
target_link_libraries(bench_upgradeshop PRIVATE qvr_game)
target_include_directories(bench_upgradeshop PRIVATE ${PROJECT_SOURCE_DIR}/tests)
