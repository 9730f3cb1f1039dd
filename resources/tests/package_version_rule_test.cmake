# SPDX-License-Identifier: MIT
# What NEWS.md's newest heading makes of the version in CMakeLists.txt: the release itself,
# a snapshot after it or before the next one, or a configure error when the two disagree.
# Each row: name | NEWS.md's headings (comma-separated) | version | release day | expected
# package version and snapshot flag, or ERROR and a word of the message.
set(rows
  "release|## 1.2 (2027-01-15),## 1.1 (2026-12-17)|1.2|2027-01-15|1.2 OFF"
  "snapshot after the release|## Unreleased,## 1.1 (2026-12-17)|1.1|2026-12-17|1.1+snapshot ON"
  "snapshot before the next|## Unreleased,## 1.1 (2026-12-17)|1.2|2027-01-15|1.2~snapshot ON"
  "snapshot before the first|## Unreleased|1.0|2026-12-01|1.0~snapshot ON"
  "release of another version|## 1.2 (2027-01-15),## 1.1 (2026-12-17)|1.1|2026-12-17|ERROR but CMakeLists.txt says version 1.1"
  "release of another day|## 1.2 (2027-01-16)|1.2|2027-01-15|ERROR but CMakeLists.txt says version 1.2 of 2027-01-15"
  "version older than released|## Unreleased,## 1.1 (2026-12-17)|1.0|2026-12-17|ERROR older than 1.1"
  "no heading of a version|## Neuigkeiten|1.1|2026-12-17|ERROR neither")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 headings)
  list(GET row 2 version)
  list(GET row 3 day)
  list(GET row 4 expected)
  string(REPLACE "," "\n\n- a change\n\n" news "${headings}")
  file(WRITE "${WORK_DIR}/NEWS.md" "# News\n\nWhat changed.\n\n${news}\n\n- a change\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DNEWS=${WORK_DIR}/NEWS.md -DVERSION=${version}
      -DDATE=${day} -P ${MODULE_DIR}/VelmorixVersion.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" decided)
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  if(expected MATCHES "^ERROR (.*)$")
    set(words "${CMAKE_MATCH_1}")
    string(FIND "${flat}" "${words}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${name}: expected a configure error naming \"${words}\", got: ${decided}")
    endif()
  elseif(NOT rc EQUAL 0 OR NOT decided STREQUAL expected)
    message(SEND_ERROR "${name}: expected \"${expected}\", got: ${decided}")
  endif()
endforeach()
