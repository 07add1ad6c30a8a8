# The route search benchmark runs the framework's search and compares it with
# Boost Graph's Dijkstra when its headers are installed (libboost-graph-dev,
# used by this benchmark only).
target_link_libraries(bench_navigation PRIVATE qvr_game_core)
include(CheckIncludeFileCXX)
check_include_file_cxx(boost/graph/dijkstra_shortest_paths.hpp QVR_HAVE_BOOST_GRAPH)
if(QVR_HAVE_BOOST_GRAPH)
  target_compile_definitions(bench_navigation PRIVATE QVR_HAVE_BOOST_GRAPH=1)
else()
  message(STATUS "Boost Graph not found: bench_navigation runs without the comparison")
endif()
