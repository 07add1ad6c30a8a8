# tools/install-deps.sh, which ./run.sh and ./test.sh run first: it asks the
# package manager for the packages that are missing, and for nothing when
# none is. Stand-ins on the path answer for dpkg-query, sudo and apt-get, so
# nothing is installed.
# Run as: cmake -DSOURCE_DIR=<project> -P InstallDepsTest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake")
make_scratch_folder(installdeps)

function(executable tool)
  file(CHMOD "${work}/bin/${tool}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
file(MAKE_DIRECTORY "${work}/bin")
# Every package is installed but those named in the file "missing".
file(WRITE "${work}/bin/dpkg-query"
  "#!/bin/sh\n"
  "for p; do :; done\n"
  "if grep -qx \"$p\" '${work}/missing' 2>/dev/null; then exit 1; fi\n"
  "printf 'install ok installed'\n")
# As root the script calls apt-get itself, as anyone else through sudo.
file(WRITE "${work}/bin/sudo" "#!/bin/sh\nexec \"$@\"\n")
file(WRITE "${work}/bin/apt-get" "#!/bin/sh\necho \"apt-get $*\" >> '${work}/calls'\n")
foreach(tool dpkg-query sudo apt-get)
  executable(${tool})
endforeach()

# The apt-get calls with `missing` (a list) reported missing.
function(apt_calls missing out)
  file(REMOVE "${work}/calls")
  string(REPLACE ";" "\n" lines "${missing}")
  file(WRITE "${work}/missing" "${lines}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${work}/bin:$ENV{PATH}" sh "${SOURCE_DIR}/tools/install-deps.sh"
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    fail("install-deps.sh failed with '${missing}' missing: ${result}")
  endif()
  set(calls "")
  if(EXISTS "${work}/calls")
    file(STRINGS "${work}/calls" calls)
  endif()
  set(${out} "${calls}" PARENT_SCOPE)
endfunction()

apt_calls("" calls)
if(NOT calls STREQUAL "")
  string(JOIN "\n" calls ${calls})
  fail("nothing missing, yet the package manager was asked:\n${calls}")
endif()
apt_calls("libsdl2-dev;xvfb" calls)
set(expected "apt-get update -qq" "apt-get install -y -qq --no-install-recommends libsdl2-dev xvfb")
if(NOT calls STREQUAL expected)
  string(JOIN "\n" calls ${calls})
  string(JOIN "\n" expected ${expected})
  fail("with libsdl2-dev and xvfb missing the package manager was asked:\n${calls}\nnot:\n${expected}")
endif()
file(REMOVE_RECURSE "${work}")
