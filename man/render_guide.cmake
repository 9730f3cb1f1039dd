# SPDX-License-Identifier: MIT
# cmake -DGROFF=groff -DPAGE=velmorix.ru.1 -DOUTPUT=guide.txt -P render_guide.cmake
# The Russian page as the Windows guide (register WI = 1): plain UTF-8 text (no bold or
# underline by overstriking), read as UTF-8 whatever the locale, without man's header line,
# with the byte-order mark and CR LF line ends that every Notepad reads right.
# Ragged lines without hyphens: the page asks for them, and groff 1.23's man macros, which
# set adjustment and hyphenation anew at every paragraph, take them from AD and HY.
execute_process(
  COMMAND ${GROFF} -K utf-8 -man -Tutf8 -P-cbou -rWI=1 -dAD=l -rHY=0 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (${status}): ${errors}")
endif()
# .TH has written its header line before the page could say otherwise; the page itself
# leaves out the footer.
string(REGEX REPLACE "^\n+" "" text "${text}")
string(FIND "${text}" "\n" end_of_header)
string(SUBSTRING "${text}" 0 ${end_of_header} header)
if(NOT header MATCHES "^VELMORIX\\(1\\) ")
  message(FATAL_ERROR "${PAGE} does not start with man's header line: ${header}")
endif()
string(SUBSTRING "${text}" ${end_of_header} -1 text)
string(REGEX REPLACE " +\n" "\n" text "${text}")
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
string(REGEX REPLACE "\n+$" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
