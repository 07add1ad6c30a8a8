# What the script tests share: a scratch folder of their own under the
# temporary folder ($TMPDIR, else /tmp) in `work`, and fail(), which removes
# it before it ends the test.

function(fail)
  if(work)
    file(REMOVE_RECURSE "${work}")
  endif()
  message(FATAL_ERROR ${ARGV})
endfunction()

macro(make_scratch_folder name)
  set(tmp "$ENV{TMPDIR}")
  if(tmp STREQUAL "")
    set(tmp /tmp)
  endif()
  execute_process(COMMAND mktemp -d "${tmp}/${name}.XXXXXX" OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    fail("no scratch folder under ${tmp}")
  endif()
endmacro()
