# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): prints each
# "SKIPPED: reason" line the tests wrote, after the test's name, since
# ctest's summary names a skipped test without its reason and
# --output-on-failure shows only the output of failed tests.
#
#   cmake -DLOG_DIR=BUILD/Testing/Temporary -P skip_reasons.cmake
set(log "${LOG_DIR}/LastTest.log.tmp")
if(NOT EXISTS "${log}")
  set(log "${LOG_DIR}/LastTest.log")
endif()
if(NOT EXISTS "${log}")
  return()
endif()
file(STRINGS "${log}" lines REGEX "^[0-9]+/[0-9]+ Test: |^SKIPPED: ")
set(test "")
set(shown FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
    set(test "${CMAKE_MATCH_1}")
  else()
    if(NOT shown)
      message("Why tests were skipped:")
      set(shown TRUE)
    endif()
    message("  ${test}: ${line}")
  endif()
endforeach()
