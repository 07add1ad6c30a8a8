# qvr_area_library(<target> <dir> [DEPS ...] [SYSTEM_DEPS ...])
# A static library of every .cpp/.c under <dir>; new files are picked up on the
# next build without editing any CMake file.
function(qvr_area_library target dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT srcs)
    set(stub ${QVR_GENERATED_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "// empty area\n")
    set(srcs ${stub})
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${QVR_GENERATED_DIR})
  target_compile_options(${target} PRIVATE ${QVR_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qvr_embed(<target> <symbol> <file>)
# Compiles <file> into <target> as `extern const unsigned char <symbol>[]` and
# `extern const unsigned <symbol>_size`.
function(qvr_embed target symbol file)
  set(out ${QVR_GENERATED_DIR}/embed_${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    COMMENT "Embedding ${symbol}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# What every test process runs with: sanitizer settings, the leak
# suppressions of libraries we do not own, the dummy audio driver. The
# software rasteriser draws on the calling thread: its worker threads can be
# mid-exit while the leak checker stops the world, which crashes the checker.
# Libraries the display layer loads and unloads leave stale dynamic
# thread-storage entries behind; the checker crashes reading them, so it does
# not scan thread storage (our code keeps no heap memory there).
set(QVR_TEST_ENV
  "SDL_AUDIODRIVER=dummy"
  "LP_NUM_THREADS=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:use_tls=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LIBGL_ALWAYS_SOFTWARE=1")

# qvr_add_tests(<target> [SOURCES ...] [DIR dir] [LIBS ...] [DISPLAY]
#               [OWN_DISPLAY] [SEPARATE_FILES] [ISOLATE suite ...])
# One GoogleTest executable. Each test suite becomes a CTest test ("Suite.*")
# that runs the suite's tests in one process; the suites named in ISOLATE
# (tests that start whole programs or end their process) get one CTest test
# per test ("Suite.Test"). DISPLAY marks tests that need an X display
# (test.sh provides Xvfb); OWN_DISPLAY ones get a virtual display of their
# own, as they move its one pointer or need its focus, and start first: they
# are the longest.
function(qvr_add_tests target)
  cmake_parse_arguments(A "DISPLAY;OWN_DISPLAY;SEPARATE_FILES" "DIR" "SOURCES;LIBS;ISOLATE" ${ARGN})
  set(srcs ${A_SOURCES})
  if(A_DIR)
    file(GLOB dsrcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
    list(APPEND srcs ${dsrcs})
  endif()
  # Test files compile in batches: each batch parses the engine's and the
  # game's headers once. Names at file scope (anonymous namespaces too) are
  # shared within a batch, so each test file keeps its own distinct, or its
  # program compiles file by file (SEPARATE_FILES). A fixture of a file's
  # own anonymous namespace is no header's fault in a batch.
  if(QVR_UNITY_TESTS AND NOT A_SEPARATE_FILES)
    # Our own batches, not CMake's: they name their files relative to the
    # checkout, which the include folders lead to, where CMake's name them
    # whole. The sanitizers keep a file's name as it was written, so with
    # whole names a batch's object would name the checkout that built it
    # and the compiler cache would hand that to every other checkout.
    list(LENGTH srcs count)
    set(batches "")
    set(batch "")
    set(n 0)
    foreach(src ${srcs})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND batch "#include \"${relative}\"\n")
      math(EXPR n "${n} + 1")
      math(EXPR rest "${n} % 6")
      if(rest EQUAL 0 OR n EQUAL count)
        list(LENGTH batches index)
        set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch${index}.cpp)
        file(CONFIGURE OUTPUT ${file} CONTENT "${batch}" @ONLY)
        list(APPEND batches ${file})
        set(batch "")
      endif()
    endforeach()
    add_executable(${target} ${batches})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  else()
    add_executable(${target} ${srcs})
  endif()
  target_compile_options(${target} PRIVATE ${QVR_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads
                        qvr_test_paths)
  if(TARGET qvr_test_library_pin)
    target_link_libraries(${target} PRIVATE qvr_test_library_pin)
  endif()
  # Every test file reads the test framework's headers, and the folders of
  # support/TestPaths.h: parsed once for all (tests/CMakeLists.txt).
  target_precompile_headers(${target} REUSE_FROM qvr_test_headers)
  set(launcher /usr/bin/env ${QVR_TEST_ENV})
  # A display test asks for X11: without the display SDL would fall back to
  # a driver that needs none, and the test would fail on what that lacks
  # rather than say the display could not be opened.
  if(A_DISPLAY OR A_OWN_DISPLAY)
    list(APPEND launcher "SDL_VIDEODRIVER=x11")
  else()
    list(APPEND launcher "SDL_VIDEODRIVER=dummy")
  endif()
  # Only bounds a hang: with twice as many tests as cores on a machine
  # others share, the sanitizer build's longest programs ran near twenty
  # minutes. A test run alone (ISOLATE) is one start of a program or a few,
  # each of which bounds its own waits: a test of it still running after
  # twenty minutes hangs.
  set(props TIMEOUT 3600)
  set(isolate_props TIMEOUT 1200)
  if(A_OWN_DISPLAY)
    set(launcher ${PROJECT_SOURCE_DIR}/tools/own-display.sh ${launcher})
    list(APPEND props COST 100000)
    list(APPEND isolate_props COST 100000)
  endif()
  # The tests are listed when CTest starts, from the program as built.
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(TARGET_FILE [=[$<TARGET_FILE:${target}>]=])
set(LAUNCHER [=[${launcher}]=])
set(CTEST_FILE [=[${ctest_file}]=])
set(PREFIX_PROPS [=[${props}]=])
set(ISOLATE_PROPS [=[${isolate_props}]=])
set(ISOLATE [=[${A_ISOLATE}]=])
set(CMAKE_EXE [=[${CMAKE_COMMAND}]=])
include([=[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]=])
include([=[${ctest_file}]=])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# qvr_add_bench(<target> SOURCES ... LIBS ...)
function(qvr_add_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${QVR_WARNINGS})
  target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    QVR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QVR_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    QVR_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# qvr_add_fuzz_target(<target> SOURCES ... [LIBS ...] CORPUS <dir>)
# A libFuzzer entry point (LLVMFuzzerTestOneInput) over one reader of outside
# data. With QVR_FUZZ under clang it links libFuzzer and lands in fuzz/;
# otherwise it links a replay main. Either way CTest runs it once over every
# input of its corpus, so an input that once broke the reader stays tested.
function(qvr_add_fuzz_target target)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${QVR_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_LIBS} Threads::Threads)
  if(QVR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    set(run $<TARGET_FILE:${target}> -runs=0 ${A_CORPUS})
  else()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    set(run $<TARGET_FILE:${target}> ${A_CORPUS})
  endif()
  add_test(NAME FuzzCorpus.${target} COMMAND /usr/bin/env ${QVR_TEST_ENV} SDL_VIDEODRIVER=dummy ${run})
  set_tests_properties(FuzzCorpus.${target} PROPERTIES TIMEOUT 300)
endfunction()
