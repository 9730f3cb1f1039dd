# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks that everything a Linux desktop
# looks for is where it looks for it, and nothing else came along: the copyright and
# changelog of our own .deb come only with their component, which cpack installs.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected
  bin/velmorix
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/man/man1/velmorix.1.gz
  share/man/ru/man1/velmorix.1.gz)
# The program's own modules, opened when first used, in its private folder.
string(REPLACE "," ";" private_libraries "${PRIVATE_LIBRARIES}")
list(APPEND expected ${private_libraries})
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
list(SORT expected)

file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "Installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()
execute_process(COMMAND test -x ${STAGE}/bin/velmorix RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "bin/velmorix cannot be run")
endif()
# The program tells the desktop which entry is its own (QGuiApplication::desktopFileName):
# the name the entry is installed under, among its texts (UTF-16, as Qt keeps literals).
execute_process(COMMAND strings -e l ${STAGE}/bin/velmorix OUTPUT_VARIABLE texts
  COMMAND_ERROR_IS_FATAL ANY)
string(FIND "\n${texts}" "\n${APP_ID}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "bin/velmorix does not name its desktop entry ${APP_ID}")
endif()

# The .deb's own documents, and nothing else, in their component.
file(REMOVE_RECURSE ${STAGE}-deb)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}-deb
  --component velmorix_deb RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install --component velmorix_deb failed: ${err}")
endif()
file(GLOB_RECURSE installed RELATIVE ${STAGE}-deb ${STAGE}-deb/*)
list(SORT installed)
set(expected share/doc/velmorix/changelog.gz share/doc/velmorix/copyright)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "Installed by the velmorix_deb component:\n  ${installed}\nexpected:\n  ${expected}")
endif()
