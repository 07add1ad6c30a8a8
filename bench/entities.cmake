# The entity benchmark uses the game framework and draws on the tests' null
# screen.
target_link_libraries(bench_entities PRIVATE qvr_game)
target_include_directories(bench_entities PRIVATE ${PROJECT_SOURCE_DIR}/tests)
