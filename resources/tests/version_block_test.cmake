# SPDX-License-Identifier: MIT
# Compiles the version block with mingw-w64's resource compiler, decompiles the binary
# .res back to text and checks every value Windows shows in the file's properties.
list(APPEND CMAKE_MODULE_PATH "${MODULE_DIR}")
include(VelmorixVersionText)
velmorix_version_text(${MAJOR} ${MINOR} text)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${rc}): ${err}")
  endif()
endfunction()

# The host's cpp stands in for mingw's gcc, which only windres needs here.
run(${WINDRES} --preprocessor=cpp -i ${RC_FILE} -o ${WORK_DIR}/velmorix.res --output-format=res)
run(${WINDRES} -i ${WORK_DIR}/velmorix.res -o ${WORK_DIR}/velmorix.res.rc --output-format=rc)
file(READ ${WORK_DIR}/velmorix.res.rc back)
string(REGEX REPLACE "[ \t\r\n]+" " " back "${back}")

set(expected
  "FILEVERSION ${MAJOR}, ${MINOR}, 0, 0"
  "PRODUCTVERSION ${MAJOR}, ${MINOR}, 0, 0"
  "BLOCK \"StringFileInfo\" BEGIN BLOCK \"040904B0\""
  "VALUE \"FileVersion\", \"${text}\""
  "VALUE \"ProductVersion\", \"${text}\""
  "VALUE \"ProductName\", \"Velmorix\""
  "VALUE \"InternalName\", \"Velmorix\""
  "VALUE \"OriginalFilename\", \"Velmorix.exe\""
  "BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x409, 1200"
  "RT_GROUP_ICON"
  "/* Has 2 elements. */"
  "\"\\040\\040\\020\\000\", 1, 4,"
  "\"\\020\\020\\020\\000\", 1, 4,")
foreach(item IN LISTS expected)
  string(FIND "${back}" "${item}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not in the compiled version block: ${item}\nIt reads:\n${back}")
  endif()
endforeach()
message(STATUS "Version block ${MAJOR}.${MINOR}.0.0 / \"${text}\" read back")
