# SPDX-License-Identifier: MIT
# The changelog's date line, the day of the week included, for days around the turns
# of month, year and leap year.
list(APPEND CMAKE_MODULE_PATH "${MODULE_DIR}")
include(VelmorixChangelogDate)
foreach(row
    "2026-12-17;Thu, 17 Dec 2026"
    "2000-02-29;Tue, 29 Feb 2000"
    "2100-03-01;Mon, 01 Mar 2100"
    "2024-01-01;Mon, 01 Jan 2024"
    "1999-12-31;Fri, 31 Dec 1999"
    "2026-08-09;Sun, 09 Aug 2026")
  list(GET row 0 day)
  list(GET row 1 expected)
  velmorix_changelog_date(${day} text)
  if(NOT text STREQUAL "${expected} 00:00:00 +0000")
    message(FATAL_ERROR "${day} reads \"${text}\", expected \"${expected} 00:00:00 +0000\"")
  endif()
endforeach()
