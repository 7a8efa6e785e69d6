# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): prints each skip
# reason the tests wrote, after the test's name, since ctest's summary
# names a skipped test without its reason and --output-on-failure shows
# only the output of failed tests. A reason is a line that starts with
# "SKIPPED: " or "skipped: " (a script's whole test, or one case of a test
# that passed), or the line after GoogleTest's "FILE:LINE: Skipped".
#
#   cmake -DLOG_DIR=BUILD/Testing/Temporary -P skip_reasons.cmake
set(log "${LOG_DIR}/LastTest.log.tmp")
if(NOT EXISTS "${log}")
  set(log "${LOG_DIR}/LastTest.log")
endif()
if(NOT EXISTS "${log}")
  return()
endif()
# The log's lines as a list: the characters a list treats as its own
# (";" and the brackets) stand in for themselves meanwhile.
file(READ "${log}" content)
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "[" "<open>" content "${content}")
string(REPLACE "]" "<close>" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(test "")
set(shown FALSE)
set(next_is_reason FALSE)
foreach(line IN LISTS lines)
  set(reason "")
  if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
    set(test "${CMAKE_MATCH_1}")
    set(next_is_reason FALSE)
  elseif(next_is_reason)
    set(reason "skipped: ${line}")
    set(next_is_reason FALSE)
  elseif(line MATCHES ": Skipped$")
    set(next_is_reason TRUE)
  elseif(line MATCHES "^(SKIPPED|skipped): ")
    set(reason "${line}")
  endif()
  if(NOT reason STREQUAL "")
    if(NOT shown)
      message("Why tests, or cases of them, were skipped:")
      set(shown TRUE)
    endif()
    string(REPLACE "<semicolon>" ";" reason "${test}: ${reason}")
    string(REPLACE "<open>" "[" reason "${reason}")
    string(REPLACE "<close>" "]" reason "${reason}")
    message("  ${reason}")
  endif()
endforeach()
