# SPDX-License-Identifier: MIT
# What makes the executable `velmorix` this program to the system: its file name, the
# Windows version block and icon, the window icon, and how it installs and packages.
# Included from shell/CMakeLists.txt right after the executable is defined.
include(GNUInstallDirs)

if(WIN32)
  set_target_properties(velmorix PROPERTIES OUTPUT_NAME Velmorix)
  target_sources(velmorix PRIVATE ${VELMORIX_RC_FILE})
else()
  set_target_properties(velmorix PROPERTIES OUTPUT_NAME velmorix)
endif()
target_link_libraries(velmorix PRIVATE velmorix_resources)
# Lets the desktop match the running window to its .desktop file and icon.
target_compile_definitions(velmorix PRIVATE VELMORIX_APP_ID="${VELMORIX_APP_ID}")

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

# A Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorix)
set(CPACK_PACKAGE_VENDOR "Velmorix developers")
set(CPACK_PACKAGE_CONTACT "Velmorix developers <maintainers@velmorix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds the real roots of a quadratic equation")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop program with a Russian interface that solves a*x^2 + b*x + c = 0:\
 type the three coefficients and read the real roots, each the exact root of the\
 equation as typed, correctly rounded to 15 significant digits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
# dpkg-shlibdeps (dpkg-dev) works out the Qt and C++ libraries; the font that stands in
# for MS Sans Serif is loaded by name, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
include(CPack)
