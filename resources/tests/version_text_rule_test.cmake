# SPDX-License-Identifier: MIT
# The version block's text keeps the minor number at two digits.
list(APPEND CMAKE_MODULE_PATH "${MODULE_DIR}")
include(VelmorixVersionText)
foreach(row "1;1;1.01" "1;12;1.12" "2;0;2.00" "10;9;10.09")
  list(GET row 0 major)
  list(GET row 1 minor)
  list(GET row 2 expected)
  velmorix_version_text(${major} ${minor} text)
  if(NOT text STREQUAL expected)
    message(FATAL_ERROR "${major}.${minor} reads \"${text}\", expected \"${expected}\"")
  endif()
endforeach()
