# SPDX-License-Identifier: MIT
# A release day as the changelog's date line (the day of the week included) and as the
# SOURCE_DATE_EPOCH of a tree without git, for days around the turns of month, year and
# leap year.
list(APPEND CMAKE_MODULE_PATH "${MODULE_DIR}")
include(VelmorixDay)
foreach(row
    "2026-12-17;Thu, 17 Dec 2026;1797465600"
    "2000-02-29;Tue, 29 Feb 2000;951782400"
    "2100-03-01;Mon, 01 Mar 2100;4107542400"
    "2024-01-01;Mon, 01 Jan 2024;1704067200"
    "1999-12-31;Fri, 31 Dec 1999;946598400"
    "2026-08-09;Sun, 09 Aug 2026;1786233600")
  list(GET row 0 day)
  list(GET row 1 expected)
  list(GET row 2 expected_seconds)
  velmorix_day(${day} -R text)
  if(NOT text STREQUAL "${expected} 00:00:00 +0000")
    message(FATAL_ERROR "${day} reads \"${text}\", expected \"${expected} 00:00:00 +0000\"")
  endif()
  velmorix_day(${day} +%s seconds)
  if(NOT seconds STREQUAL expected_seconds)
    message(FATAL_ERROR "${day} is ${seconds} seconds, expected ${expected_seconds}")
  endif()
endforeach()
