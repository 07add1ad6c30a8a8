# The stand-in test of a program that could not list its tests (see
# GTestSuites.cmake): shows why, and fails whatever became of the reason.
# Run as: cmake -DWHY=<reason file> -P GTestListingFailed.cmake
if(EXISTS "${WHY}")
  file(READ "${WHY}" why)
  message(NOTICE "${why}")
endif()
message(FATAL_ERROR "The test program could not list its tests.")
