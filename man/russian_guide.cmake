# SPDX-License-Identifier: MIT
# The Russian manual page as the user guide the Windows program carries beside it, since
# Windows has no man: velmorix_russian_guide(OUTPUT) renders man/velmorix.ru.1.in, stamped
# like the Linux page, as UTF-8 text with the Windows parts (groff's register WI = 1).
function(velmorix_russian_guide output)
  find_program(VELMORIX_GROFF groff REQUIRED)
  set(page "${CMAKE_CURRENT_BINARY_DIR}/guide/velmorix.ru.1")
  configure_file(${PROJECT_SOURCE_DIR}/man/velmorix.ru.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VELMORIX_GROFF} -DPAGE=${page} -DOUTPUT=${output}
      -P ${PROJECT_SOURCE_DIR}/man/render_guide.cmake
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/man/render_guide.cmake
    COMMENT "Rendering the Russian user guide")
  add_custom_target(velmorix_russian_guide ALL DEPENDS ${output})
endfunction()
