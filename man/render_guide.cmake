# SPDX-License-Identifier: MIT
# cmake -DGROFF=groff -DPAGE=velmorix.ru.1 -DOUTPUT=guide.txt -P render_guide.cmake
# Plain UTF-8 text (no bold or underline by overstriking), with the byte-order mark and CR LF
# line ends that every Notepad reads right.
execute_process(
  COMMAND ${GROFF} -K utf-8 -man -Tutf8 -P-cbou -rWI=1 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (${status}): ${errors}")
endif()
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
