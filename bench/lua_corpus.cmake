# The corpus benchmark runs the script runner and the reference interpreter.
add_dependencies(bench_lua_corpus qvrlua)
target_compile_definitions(bench_lua_corpus PRIVATE QVR_LUA_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/lua/corpus")
