# SPDX-License-Identifier: MIT
# Debian's hardening for the builds that are shipped (on in the app and default presets): the
# compile and link flags that dpkg-buildflags gives with every hardening feature on, asked of
# the release this runs on, so that a newer dpkg's additions come in by themselves. CMake
# reads CXXFLAGS and LDFLAGS from the environment but not CPPFLAGS (fortify lives there), so
# the flags are asked for here rather than left to the caller. The sanitizer and fuzz presets
# leave this off and keep their own flags.
option(VELMORIX_DEBIAN_HARDENING "Build with the flags of dpkg-buildflags' hardening=+all" OFF)
if(NOT VELMORIX_DEBIAN_HARDENING OR WIN32)
  return()
endif()
find_program(VELMORIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VELMORIX_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags missing (dpkg-dev): the program is built without "
                  "Debian's hardening flags")
  return()
endif()

# The flags dpkg-buildflags gives for FLAG, less what the build type and this project decide
# themselves: optimisation, debug info, and the build path's mapping (see
# VelmorixReproducible.cmake, which maps the source and build folders, not the folder this
# happens to run in).
function(velmorix_debian_buildflags flag out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${VELMORIX_DPKG_BUILDFLAGS} --get ${flag}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed (${rc})")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  list(FILTER value EXCLUDE REGEX "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

velmorix_debian_buildflags(CPPFLAGS velmorix_cppflags)
velmorix_debian_buildflags(CXXFLAGS velmorix_cxxflags)
velmorix_debian_buildflags(LDFLAGS velmorix_ldflags)
# Stack clash protection and control-flow protection (CET): dpkg-buildflags gives them with
# hardening=+all from Debian 13 on; where it does not, they are added if the compiler takes
# them for this machine.
include(CheckCXXCompilerFlag)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  if(NOT flag IN_LIST velmorix_cxxflags)
    string(MAKE_C_IDENTIFIER "VELMORIX_CXX_TAKES${flag}" takes_flag)
    check_cxx_compiler_flag(${flag} ${takes_flag})
    if(${takes_flag})
      list(APPEND velmorix_cxxflags ${flag})
    endif()
  endif()
endforeach()

add_compile_options(${velmorix_cppflags} ${velmorix_cxxflags})
add_link_options(${velmorix_ldflags})
list(JOIN velmorix_cppflags " " shown_cppflags)
list(JOIN velmorix_cxxflags " " shown_cxxflags)
list(JOIN velmorix_ldflags " " shown_ldflags)
message(STATUS "Debian hardening: compiling with ${shown_cppflags} ${shown_cxxflags}, "
               "linking with ${shown_ldflags}")
