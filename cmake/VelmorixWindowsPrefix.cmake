# SPDX-License-Identifier: MIT
# The Windows build takes GMP, MPFR, GoogleTest and Qt built for Windows from the folders
# in CMAKE_PREFIX_PATH (the windows preset fills it from VELMORIX_WINDOWS_PREFIX). Without
# them, pkg-config and find_package would reach for the build machine's own Linux
# libraries and fail much later, or link the wrong ones: stop before anything is looked for.
function(velmorix_require_windows_prefix)
  set(how "bash scripts/windows-configure.sh builds the libraries once (scripts/deps.sh \
windows) and configures build/windows against them; or export \
VELMORIX_WINDOWS_PREFIX=\"$(bash scripts/windows-toolchain.sh prefix)\" once they are built")
  if(NOT CMAKE_PREFIX_PATH)
    message(FATAL_ERROR "The Windows build needs VELMORIX_WINDOWS_PREFIX (CMAKE_PREFIX_PATH): "
      "the folders of GMP, MPFR, GoogleTest and Qt built for Windows, and it is empty.\n${how}")
  endif()
  # A file each library installs, relative to its folder.
  set(marks
    "GMP (C++)=include/gmpxx.h"
    "MPFR=include/mpfr.h"
    "GoogleTest=lib/cmake/GTest/GTestConfig.cmake"
    "Qt=lib/cmake/Qt6/Qt6Config.cmake")
  set(missing)
  foreach(mark IN LISTS marks)
    string(REPLACE "=" ";" mark "${mark}")
    list(GET mark 0 library)
    list(GET mark 1 file)
    set(found FALSE)
    foreach(folder IN LISTS CMAKE_PREFIX_PATH)
      if(EXISTS "${folder}/${file}")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      list(APPEND missing "${library} (no ${file})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "VELMORIX_WINDOWS_PREFIX (CMAKE_PREFIX_PATH) lacks ${missing}: "
      "it is \"${CMAKE_PREFIX_PATH}\".\n${how}")
  endif()
endfunction()
