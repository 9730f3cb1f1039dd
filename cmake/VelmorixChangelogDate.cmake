# SPDX-License-Identifier: MIT
# Days written as YYYY-MM-DD: counted from 1970-01-01 (for SOURCE_DATE_EPOCH), and in the
# form a Debian changelog signs off with ("Thu, 17 Dec 2026 00:00:00 +0000").

# Days from 1970-01-01 to the day YEAR-MONTH-DAY of the proleptic Gregorian calendar (the
# usual civil-from-days count, with years starting in March so the leap day comes last).
function(velmorix_days_since_epoch date out)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-0?([0-9]+)-0?([0-9]+)$")
    message(FATAL_ERROR "not a YYYY-MM-DD day: ${date}")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The day a Debian changelog signs off with; dpkg checks its day of the week.
function(velmorix_changelog_date iso out_var)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "Not a YYYY-MM-DD date: \"${iso}\"")
  endif()
  set(year_text ${CMAKE_MATCH_1})
  set(month_text ${CMAKE_MATCH_2})
  set(day_text ${CMAKE_MATCH_3})
  # Without their leading zeros, which math() would not read as decimal.
  string(REGEX REPLACE "^0" "" month "${month_text}")
  string(REGEX REPLACE "^0" "" day "${day_text}")
  if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
    message(FATAL_ERROR "No such day: \"${iso}\"")
  endif()
  velmorix_days_since_epoch(${iso} days)
  # 1970-01-01 was a Thursday (4, Sunday being 0); the first % keeps earlier days in range.
  math(EXPR weekday "(${days} % 7 + 11) % 7")
  math(EXPR index "${month} - 1")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out_var} "${weekday_name}, ${day_text} ${month_name} ${year_text} 00:00:00 +0000"
    PARENT_SCOPE)
endfunction()
