# SPDX-License-Identifier: MIT
# The licence notices that go beside Velmorix.exe in every Windows package: the program's
# LICENSE, the GNU licence texts the linked libraries refer to (from Debian's
# /usr/share/common-licenses), and THIRD-PARTY-NOTICES.txt, which names each library built
# into the exe with its version, licence and copyright lines. make_notices.py writes them
# from the linker's map of the exe and the library folders' kept copyright files (see
# scripts/windows-toolchain.sh), so they follow what the build really linked. They are
# the install component "notices": the installer, the zip and any other package take them.
# Included from windows/packaging.cmake.

find_program(VELMORIX_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(velmorix_map "${CMAKE_BINARY_DIR}/Velmorix.map")
target_link_options(velmorix PRIVATE "LINKER:-Map=${velmorix_map}")

set(VELMORIX_NOTICE_FILES THIRD-PARTY-NOTICES.txt LICENSE.txt LGPL-3.txt GPL-2.txt GPL-3.txt)
set(notices_dir "${CMAKE_BINARY_DIR}/notices")
list(TRANSFORM VELMORIX_NOTICE_FILES PREPEND "${notices_dir}/" OUTPUT_VARIABLE notice_paths)
set(gnu_texts ${VELMORIX_NOTICE_FILES})
list(FILTER gnu_texts INCLUDE REGEX "GPL")
list(TRANSFORM gnu_texts REPLACE "\\.txt$" "")
list(JOIN gnu_texts "," gnu_texts)
list(JOIN CMAKE_PREFIX_PATH ":" library_folders)
add_custom_command(OUTPUT ${notice_paths}
  COMMAND ${VELMORIX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/make_notices.py
    --map "${velmorix_map}" --prefix "${library_folders}"
    --lock "${PROJECT_SOURCE_DIR}/scripts/windows-toolchain.lock"
    --license "${PROJECT_SOURCE_DIR}/LICENSE" --common-licenses /usr/share/common-licenses
    --texts "${gnu_texts}" --program "${PROJECT_NAME} ${VELMORIX_PACKAGE_VERSION}"
    --homepage "${PROJECT_HOMEPAGE_URL}" --out "${notices_dir}"
  DEPENDS velmorix ${CMAKE_CURRENT_LIST_DIR}/make_notices.py
    "${PROJECT_SOURCE_DIR}/scripts/windows-toolchain.lock" "${PROJECT_SOURCE_DIR}/LICENSE"
  COMMENT "Writing the licence notices of the libraries linked into Velmorix.exe"
  VERBATIM)
add_custom_target(velmorix_notices ALL DEPENDS ${notice_paths})
install(FILES ${notice_paths} DESTINATION . COMPONENT notices)
