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
