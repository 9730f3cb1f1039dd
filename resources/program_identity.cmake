# SPDX-License-Identifier: MIT
# What makes the executable `velmorix` this program to the system: its file name, the
# Windows version block and icon, the window icon, and where it installs (packaging/
# adds the manual pages, the copyright and changelog, and builds the Debian package).
# Included from shell/CMakeLists.txt right after the executable is defined.

if(WIN32)
  set_target_properties(velmorix PROPERTIES OUTPUT_NAME Velmorix)
  target_sources(velmorix PRIVATE ${VELMORIX_RC_FILE})
  # The resource compiler reads these files too; a change to them rebuilds the resources.
  set_source_files_properties(${VELMORIX_RC_FILE} PROPERTIES
    OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/resources/velmorix.ico;${VELMORIX_MANIFEST_FILE}")
  # The PE header's time stamp is SOURCE_DATE_EPOCH: a new one links the exe afresh.
  set_property(TARGET velmorix APPEND PROPERTY LINK_DEPENDS ${VELMORIX_SOURCE_DATE_EPOCH_FILE})
else()
  set_target_properties(velmorix PROPERTIES OUTPUT_NAME velmorix)
endif()
target_link_libraries(velmorix PRIVATE velmorix_resources)
# Lets the desktop match the running window to its .desktop file and icon.
target_compile_definitions(velmorix PRIVATE VELMORIX_APP_ID="${VELMORIX_APP_ID}")

if(WIN32)
  # The installer and the portable zip.
  include(${PROJECT_SOURCE_DIR}/windows/packaging.cmake)
  return()
endif()

install(TARGETS velmorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${_desktop}/${VELMORIX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORIX_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/velmorix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VELMORIX_APP_ID}.png)
endforeach()
