# SPDX-License-Identifier: MIT
# velmorix_day(DAY FORMAT OUT): midnight UTC of the day DAY (YYYY-MM-DD) as date(1) writes
# it in FORMAT: `+%s` for SOURCE_DATE_EPOCH, `-R` for the line a Debian changelog signs off
# with ("Thu, 17 Dec 2026 00:00:00 +0000", whose day of the week dpkg checks).
function(velmorix_day day format out)
  if(NOT day MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "Not a YYYY-MM-DD day: \"${day}\"")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC0 date -u -d "${day}" ${format}
    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "No such day: \"${day}\" (${error})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
