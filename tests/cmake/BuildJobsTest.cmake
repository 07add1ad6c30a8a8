# The jobs ./run.sh and ./test.sh build with: CMAKE_BUILD_PARALLEL_LEVEL when
# it is set, as CMake users expect, else one a processor. The two scripts run
# as copies in a scratch tree whose tools/install-deps.sh only notes that it
# was asked, so nothing is installed; a stand-in cmake first on the path notes
# its arguments and fails the build, so neither script builds or starts
# anything. Stand-ins for the package tools report every package missing and
# note any call: the real installer, run by mistake, would show there.
# Run as: cmake -DSOURCE_DIR=<project> -P BuildJobsTest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake")
make_scratch_folder(buildjobs)

function(executable path)
  file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

file(MAKE_DIRECTORY "${work}/bin" "${work}/tree/tools")
file(WRITE "${work}/bin/cmake"
  "#!/bin/sh\n"
  "echo \"cmake $*\" >> '${work}/calls'\n"
  "case \" $* \" in *' --build '*) exit 1 ;; esac\n"
  "exit 0\n")
executable("${work}/bin/cmake")
foreach(tool dpkg-query apt-get sudo)
  file(WRITE "${work}/bin/${tool}" "#!/bin/sh\necho \"${tool} $*\" >> '${work}/installs'\nexit 1\n")
  executable("${work}/bin/${tool}")
endforeach()
file(WRITE "${work}/tree/tools/install-deps.sh" "#!/bin/sh\necho \"install-deps $*\" >> '${work}/calls'\n")
executable("${work}/tree/tools/install-deps.sh")
foreach(script run.sh test.sh)
  file(COPY "${SOURCE_DIR}/${script}" DESTINATION "${work}/tree")
endforeach()
execute_process(COMMAND nproc OUTPUT_VARIABLE cpus OUTPUT_STRIP_TRAILING_WHITESPACE)

# The build's --parallel argument when `script` runs with `level` as
# CMAKE_BUILD_PARALLEL_LEVEL ("unset": none; "empty": set to nothing).
function(build_jobs script level out)
  file(REMOVE "${work}/calls")
  set(env --unset=CMAKE_BUILD_PARALLEL_LEVEL --unset=CTEST_PARALLEL_LEVEL "PATH=${work}/bin:$ENV{PATH}")
  if(level STREQUAL "empty")
    list(APPEND env "CMAKE_BUILD_PARALLEL_LEVEL=")
  elseif(NOT level STREQUAL "unset")
    list(APPEND env "CMAKE_BUILD_PARALLEL_LEVEL=${level}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} sh "${work}/tree/${script}"
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result TIMEOUT 60)
  if(EXISTS "${work}/installs")
    file(READ "${work}/installs" installs)
    fail("${script} ran the package tools:\n${installs}")
  endif()
  if(result EQUAL 0 OR NOT EXISTS "${work}/calls")
    fail("${script} did not reach the build")
  endif()
  file(STRINGS "${work}/calls" calls)
  # The missing packages come first, once: the build needs them.
  list(GET calls 0 first)
  list(FILTER calls INCLUDE REGEX "^install-deps")
  list(LENGTH calls asked)
  if(NOT first MATCHES "^install-deps" OR NOT asked EQUAL 1)
    fail("${script} does not install what is missing once before it builds")
  endif()
  file(STRINGS "${work}/calls" calls REGEX "--build")
  if(NOT calls MATCHES "--parallel ([^ ]+)")
    fail("${script} builds without a number of jobs: ${calls}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

foreach(script run.sh test.sh)
  foreach(case "3:3" "unset:${cpus}" "empty:${cpus}")
    string(REPLACE ":" ";" pair "${case}")
    list(GET pair 0 level)
    list(GET pair 1 expected)
    build_jobs(${script} "${level}" jobs)
    if(NOT jobs STREQUAL expected)
      fail("${script} with CMAKE_BUILD_PARALLEL_LEVEL '${level}' builds with ${jobs} jobs, not ${expected}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${work}")
