# The XML benchmark compares against tinyxml2 when it is installed
# (libtinyxml2-dev, used by this benchmark only).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TINYXML2 QUIET IMPORTED_TARGET tinyxml2)
endif()
if(TINYXML2_FOUND)
  target_link_libraries(bench_vfs PRIVATE PkgConfig::TINYXML2)
  target_compile_definitions(bench_vfs PRIVATE QVR_HAVE_TINYXML2=1)
else()
  message(STATUS "tinyxml2 not found: bench_vfs runs without the comparison")
endif()
