# SPDX-License-Identifier: MIT
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix thread model); used for the
# Windows toolchain libraries and for the program itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORIX_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VELMORIX_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELMORIX_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the toolchain prefix (CMAKE_PREFIX_PATH);
# programs such as Qt's moc come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELMORIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt, GMP, MPFR and GoogleTest built for Windows (scripts/windows-toolchain.sh) lie in a
# folder each; CMAKE_PREFIX_PATH names them.
set(velmorix_pkg_config_dirs)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
  list(APPEND velmorix_pkg_config_dirs "${prefix}/lib/pkgconfig")
endforeach()
list(JOIN velmorix_pkg_config_dirs ":" velmorix_pkg_config_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${velmorix_pkg_config_dirs}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
