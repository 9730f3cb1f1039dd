# SPDX-License-Identifier: MIT
# The paths the build records (-ffile-prefix-map) say nothing of where the tree lies, and
# keep a generated file told apart from the sources: a source reads as ./<its path in the
# tree>, and a file of the build folder never as a source's path would.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROBE} RESULT_VARIABLE rc OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe failed (${rc})")
endif()
string(REPLACE "\n" ";" out "${out}")
list(GET out 0 source)
list(GET out 1 generated)
if(NOT source STREQUAL "./packaging/tests/file_prefix_map_probe.cpp")
  message(FATAL_ERROR "the source reads as ${source}, not ./packaging/tests/file_prefix_map_probe.cpp")
endif()
if(generated STREQUAL "./packaging/tests/${GENERATED_NAME}")
  message(FATAL_ERROR "the generated file reads as ${generated}, as a source of the tree would")
endif()
if(IS_ABSOLUTE "${generated}" OR NOT generated MATCHES "/packaging/tests/${GENERATED_NAME}$")
  message(FATAL_ERROR "the generated file reads as ${generated}: it names where the tree lies")
endif()
message("source ${source}, generated ${generated}")
