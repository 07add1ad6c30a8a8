# The window benchmark draws on the tests' null screen.
target_include_directories(bench_windows PRIVATE ${PROJECT_SOURCE_DIR}/tests)
