# The delivery map benchmark times the game's grid search and map generator
# and compares the search with Boost Graph's breadth-first search when its
# headers are installed (libboost-graph-dev, used by this benchmark only).
target_link_libraries(bench_deliverytruck_map PRIVATE qvr_game)
target_include_directories(bench_deliverytruck_map PRIVATE ${PROJECT_SOURCE_DIR}/tests)
include(CheckIncludeFileCXX)
check_include_file_cxx(boost/graph/breadth_first_search.hpp QVR_HAVE_BOOST_BFS)
if(QVR_HAVE_BOOST_BFS)
  target_compile_definitions(bench_deliverytruck_map PRIVATE QVR_HAVE_BOOST_GRAPH=1)
else()
  message(STATUS "Boost Graph not found: bench_deliverytruck_map runs without the comparison")
endif()
