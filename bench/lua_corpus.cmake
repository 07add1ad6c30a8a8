# The corpus benchmark runs the script runner and the reference interpreters
# (lua5.1; luajit for the speed programs of bench/lua when it is installed).
add_dependencies(bench_lua_corpus qvrlua)
target_compile_definitions(bench_lua_corpus PRIVATE QVR_LUA_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/lua/corpus"
                                                    QVR_LUA_PROGRAMS_DIR="${PROJECT_SOURCE_DIR}/bench/lua")
