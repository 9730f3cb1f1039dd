# SPDX-License-Identifier: MIT
# The Windows installer (NSIS, a 64-bit installer that installs for the current user without
# administrator rights) and the portable zip: `cpack` in the build folder; the MSI for
# administrators (windows/msi/msi.cmake) carries the same install tree: the exe, its licence
# notices (windows/notices) and the Russian user guide. Included from the top-level
# CMakeLists.txt once the program is defined.
include(${PROJECT_SOURCE_DIR}/windows/notices/notices.cmake)
# The Russian user guide beside the program, since Windows has no man: the Russian manual
# page rendered as text (man/russian_guide.cmake). Every package made from this install
# set carries it; the installer links it from the Start menu as well.
include(${PROJECT_SOURCE_DIR}/man/russian_guide.cmake)
set(VELMORIX_GUIDE_NAME Velmorix-guide-ru.txt)
velmorix_russian_guide(${CMAKE_CURRENT_BINARY_DIR}/${VELMORIX_GUIDE_NAME})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VELMORIX_GUIDE_NAME} DESTINATION .)

# What both installers say on a Windows older than 10, and then install nothing.
set(VELMORIX_OLD_WINDOWS_MESSAGE
  "${PROJECT_NAME} работает в Windows 10 и более новых версиях Windows. На этом компьютере более старая версия, и программа не будет установлена.")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Velmorix)
set(CPACK_PACKAGE_VENDOR "${VELMORIX_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VELMORIX_SUMMARY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmorix)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Velmorix)
set(CPACK_PACKAGE_FILE_NAME Velmorix-${VELMORIX_PACKAGE_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# One package of every install component (the exe, and "notices"), all in one folder: with
# components, CPack's NSIS would put each component into a folder of its own.
set(CPACK_MONOLITHIC_INSTALL ON)

# Our own installer script (windows/nsis/NSIS.template.in) instead of CPack's, which asks
# for administrator rights and builds a 32-bit installer.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/windows/nsis)
set(CPACK_NSIS_PACKAGE_NAME Velmorix)
set(CPACK_NSIS_DISPLAY_NAME Velmorix)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/velmorix.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/velmorix.ico)
set(CPACK_VELMORIX_GUIDE_FILE ${VELMORIX_GUIDE_NAME})
set(CPACK_VELMORIX_GUIDE_LINK "Velmorix — руководство")
set(CPACK_VELMORIX_VERSION_NUMBERS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(CPACK_VELMORIX_OLD_WINDOWS_MESSAGE "${VELMORIX_OLD_WINDOWS_MESSAGE}")
include(CPack)

include(${PROJECT_SOURCE_DIR}/windows/msi/msi.cmake)
