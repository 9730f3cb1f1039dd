# SPDX-License-Identifier: MIT
# The licence notices that go beside Velmorix.exe in every Windows package: the program's
# LICENSE, the GNU licence texts the linked libraries refer to (from Debian's
# /usr/share/common-licenses), and THIRD-PARTY-NOTICES.txt, which names each library built
# into the exe with its version, licence, holders and source. make_notices.py writes it from
# notice.txt.in and the list of libraries (libraries.txt), taking each one the exe's symbols
# show; the parts of Qt from Qt's own attributions. They are the install component
# "notices": the installer, the zip and any other package take them.
# Included from windows/packaging.cmake.

find_program(VELMORIX_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(VELMORIX_NM ${VELMORIX_MINGW_TRIPLET}-nm REQUIRED)

set(gnu_texts LGPL-3 GPL-2 GPL-3)
set(notices_dir "${CMAKE_BINARY_DIR}/notices")
set(notice_paths "${notices_dir}/THIRD-PARTY-NOTICES.txt" "${notices_dir}/LICENSE.txt")
foreach(text IN LISTS gnu_texts)
  list(APPEND notice_paths "${notices_dir}/${text}.txt")
endforeach()
list(JOIN gnu_texts "," gnu_texts)
list(JOIN CMAKE_PREFIX_PATH ":" library_folders)
file(GLOB notice_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.* ${CMAKE_CURRENT_LIST_DIR}/texts/*)
add_custom_command(OUTPUT ${notice_paths}
  COMMAND ${VELMORIX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/make_notices.py
    --exe $<TARGET_FILE:velmorix> --nm ${VELMORIX_NM} --cxx ${CMAKE_CXX_COMPILER}
    --prefix "${library_folders}" --license "${PROJECT_SOURCE_DIR}/LICENSE"
    --common-licenses /usr/share/common-licenses --gnu "${gnu_texts}"
    --program "${PROJECT_NAME} ${VELMORIX_PACKAGE_VERSION}" --homepage "${PROJECT_HOMEPAGE_URL}"
    --out "${notices_dir}"
  DEPENDS velmorix ${notice_sources} "${PROJECT_SOURCE_DIR}/LICENSE"
  COMMENT "Writing the licence notices of the libraries linked into Velmorix.exe"
  VERBATIM)
add_custom_target(velmorix_notices ALL DEPENDS ${notice_paths})
install(FILES ${notice_paths} DESTINATION . COMPONENT notices)
