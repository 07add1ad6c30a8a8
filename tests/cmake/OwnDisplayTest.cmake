# tools/own-display.sh, which gives a test program a display of its own:
# Xvfb hands its number over through a fifo under the temporary folder
# ($TMPDIR, else /tmp), and nothing of it is left once the number is read.
# A stand-in Xvfb first on the path notes where its number goes, hands over
# 99 and waits to be ended.
# Run as: cmake -DSOURCE_DIR=<project> -P OwnDisplayTest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake")
make_scratch_folder(owndisplay)
file(MAKE_DIRECTORY "${work}/bin" "${work}/temp")
file(WRITE "${work}/bin/Xvfb"
  "#!/bin/sh\n"
  "readlink /proc/$$/fd/3 > '${work}/fifo'\n"
  "echo 99 >&3\n"
  "exec 3>&-\n"
  "exec sleep 60\n")
file(CHMOD "${work}/bin/Xvfb" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Runs the script with TMPDIR as `temp` ("unset": none) and checks that the
# command saw display 99 and that the fifo lay under `expected` and is gone.
function(own_display temp expected)
  file(REMOVE "${work}/fifo" "${work}/display")
  set(env "PATH=${work}/bin:$ENV{PATH}")
  if(temp STREQUAL "unset")
    list(PREPEND env --unset=TMPDIR)
  else()
    list(APPEND env "TMPDIR=${temp}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env}
                          sh "${SOURCE_DIR}/tools/own-display.sh" sh -c "echo \"$DISPLAY\" > '${work}/display'"
                  RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0 OR NOT EXISTS "${work}/display" OR NOT EXISTS "${work}/fifo")
    fail("TMPDIR ${temp}: the command did not run on the display (${result}): ${errors}")
  endif()
  file(STRINGS "${work}/display" display)
  if(NOT display STREQUAL ":99")
    fail("TMPDIR ${temp}: the command ran on '${display}', not :99")
  endif()
  file(STRINGS "${work}/fifo" fifo)
  get_filename_component(folder "${fifo}" DIRECTORY)
  get_filename_component(parent "${folder}" DIRECTORY)
  if(NOT parent STREQUAL expected)
    fail("TMPDIR ${temp}: the display's number went through ${fifo}, not under ${expected}")
  endif()
  if(EXISTS "${folder}")
    fail("TMPDIR ${temp}: ${folder} is left behind")
  endif()
endfunction()

own_display("${work}/temp" "${work}/temp")
own_display("" /tmp)
own_display(unset /tmp)
file(REMOVE_RECURSE "${work}")
