# SPDX-License-Identifier: MIT
# Has lintian check the Debian package that packaging.deb built: no error and no warning may
# remain (the informational tags are shown, not counted).
file(GLOB deb ${WORK_DIR}/*.deb)
if(NOT deb)
  message(FATAL_ERROR "no Debian package in ${WORK_DIR}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${deb}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian finds fault with ${deb} (${rc}):\n${err}")
endif()

# dpkg-shlibdeps has found GIO's library among the program's (libglib2.0-0, or
# libglib2.0-0t64 from Debian 13 on), and every package recommended is one that apt
# knows: a misspelt name would recommend nothing.
execute_process(COMMAND dpkg-deb --field ${deb} Depends Recommends
  RESULT_VARIABLE rc OUTPUT_VARIABLE fields)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Depends:[^\n]*libglib2\\.0-0")
  message(FATAL_ERROR "the package does not depend on GIO's library:\n${fields}")
endif()
if(NOT fields MATCHES "Recommends: ([^\n]+)")
  message(FATAL_ERROR "the package recommends no calculator:\n${fields}")
endif()
set(recommends "${CMAKE_MATCH_1}")
# Qt's Wayland plugin, for a sharp window on a scaled Wayland screen.
if(NOT recommends MATCHES "(^|, )qt6-wayland(,|$)")
  message(FATAL_ERROR "the package does not recommend qt6-wayland:\n${fields}")
endif()
string(REGEX REPLACE " *[,|] *" ";" calculators "${recommends}")
execute_process(COMMAND apt-cache show --no-all-versions dpkg
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message("apt has no package lists: the recommended names go unchecked")
  set(calculators "")
endif()
foreach(calculator IN LISTS calculators)
  execute_process(COMMAND apt-cache show --no-all-versions ${calculator}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the package recommends ${calculator}, which apt does not know")
  endif()
endforeach()
