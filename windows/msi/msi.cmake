# SPDX-License-Identifier: MIT
# The MSI, for administrators who install the program for every user of a machine: the
# target velmorix_msi writes packages/Velmorix-<version>-win64.msi in the build folder, from
# the same install tree as the NSIS installer and the zip. Built with Debian's msitools
# (wixl, msibuild, msiinfo); without them there is no such target and no test of it.
# Included from windows/packaging.cmake.
velmorix_find_test_tools(missing wixl msibuild msiinfo)
if(missing)
  velmorix_test_left_out("The MSI (target velmorix_msi) and windows.msi" "${missing}")
  return()
endif()

# Ties every version of the MSI together: a newer one replaces the installed one, an older
# one is refused. Never change it.
set(VELMORIX_MSI_UPGRADE_CODE 6C0F4D52-93A8-4B1E-8F27-5E1D3C9A0B64)
set(VELMORIX_MSI_NAME ${PROJECT_NAME})
set(VELMORIX_MSI_ICON ${PROJECT_SOURCE_DIR}/resources/velmorix.ico)
set(VELMORIX_MSI_DIR ${PROJECT_BINARY_DIR}/msi)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmorix.wxs.in ${VELMORIX_MSI_DIR}/velmorix.wxs @ONLY)

# The Russian texts, which build_msi.sh sets in place of their stand-ins in the WiX source.
set(VELMORIX_MSI_DOWNGRADE_MESSAGE
  "Уже установлена более новая версия ${PROJECT_NAME}. Чтобы установить эту версию, сначала удалите установленную.")
string(JOIN "\n" texts
  "LaunchCondition\tDescription\tVELMORIX_TEXT_OLD_WINDOWS\t${VELMORIX_OLD_WINDOWS_MESSAGE}"
  "LaunchCondition\tDescription\tVELMORIX_TEXT_DOWNGRADE\t${VELMORIX_MSI_DOWNGRADE_MESSAGE}"
  "")
file(CONFIGURE OUTPUT ${VELMORIX_MSI_DIR}/texts.tsv CONTENT "${texts}")

set(VELMORIX_MSI_BUILDER ${CMAKE_CURRENT_LIST_DIR}/build_msi.sh)
# Its name carries the package version (cmake/VelmorixVersion.cmake); inside, Windows
# Installer takes only numbers.
set(VELMORIX_MSI_FILE ${PROJECT_BINARY_DIR}/packages/Velmorix-${VELMORIX_PACKAGE_VERSION}-win64.msi)
add_custom_target(velmorix_msi
  COMMAND bash ${VELMORIX_MSI_BUILDER} ${VELMORIX_MSI_DIR}/velmorix.wxs ${VELMORIX_MSI_DIR}/texts.tsv
    ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_FILE_NAME:velmorix> ${VELMORIX_MSI_FILE}
  DEPENDS velmorix
  COMMENT "Building ${VELMORIX_MSI_FILE}"
  VERBATIM)
# What the MSI's test (windows/CMakeLists.txt) builds its own packages from.
set_target_properties(velmorix_msi PROPERTIES
  VELMORIX_MSI_SOURCE ${VELMORIX_MSI_DIR}/velmorix.wxs
  VELMORIX_MSI_TEXTS ${VELMORIX_MSI_DIR}/texts.tsv)
