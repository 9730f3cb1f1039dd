# SPDX-License-Identifier: MIT
# Debian's hardening for the builds that are shipped, a distribution's package build among
# them (on unless turned off; the sanitizer and fuzz presets turn it off and keep their own
# flags): the compile and link flags that dpkg-buildflags gives with every hardening feature
# on, asked of the release this runs on, so that a newer dpkg's additions come in by
# themselves. CMake reads CXXFLAGS and LDFLAGS from the environment but not CPPFLAGS (fortify
# lives there), so the flags are asked for here rather than left to the caller. A package
# build (dh) passes flags and DEB_BUILD_MAINT_OPTIONS of its own: those are respected, and
# nothing is added twice.
option(VELMORIX_DEBIAN_HARDENING "Build with the flags of dpkg-buildflags' hardening=+all" ON)
if(NOT VELMORIX_DEBIAN_HARDENING OR WIN32)
  return()
endif()
find_program(VELMORIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VELMORIX_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags missing (dpkg-dev): the program is built without "
                  "Debian's hardening flags")
  return()
endif()

# The caller's DEB_BUILD_MAINT_OPTIONS stand over ours: their hardening features come after
# +all (dpkg-buildflags reads only the last hardening= word, and its features in order), so
# that hardening=-fortify or -all, as a package's rules may ask, has its way; their other
# options are kept as they are.
set(velmorix_maint_options "")
set(velmorix_hardening "+all")
set(velmorix_caller_hardening "")
separate_arguments(velmorix_caller_options UNIX_COMMAND "$ENV{DEB_BUILD_MAINT_OPTIONS}")
foreach(option IN LISTS velmorix_caller_options)
  if(option MATCHES "^hardening=(.*)$")
    set(velmorix_caller_hardening "${CMAKE_MATCH_1}")
  else()
    list(APPEND velmorix_maint_options "${option}")
  endif()
endforeach()
if(velmorix_caller_hardening)
  string(APPEND velmorix_hardening ",${velmorix_caller_hardening}")
endif()
list(APPEND velmorix_maint_options "hardening=${velmorix_hardening}")
list(JOIN velmorix_maint_options " " velmorix_maint_options)

# The flags dpkg-buildflags gives for FLAG, less what the build type and this project decide
# themselves: optimisation, debug info, and the build path's mapping (see
# VelmorixReproducible.cmake, which maps the source and build folders, not the folder this
# happens to run in).
function(velmorix_debian_buildflags flag out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${velmorix_maint_options}"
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
# them for this machine, unless the caller turned the feature off.
include(CheckCXXCompilerFlag)
foreach(entry IN ITEMS stackclash=-fstack-clash-protection branch=-fcf-protection)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 feature)
  list(GET entry 1 flag)
  if(velmorix_caller_hardening MATCHES "(^|,)-(all|${feature})(,|$)" OR flag IN_LIST velmorix_cxxflags)
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "VELMORIX_CXX_TAKES${flag}" takes_flag)
  check_cxx_compiler_flag(${flag} ${takes_flag})
  if(${takes_flag})
    list(APPEND velmorix_cxxflags ${flag})
  endif()
endforeach()

# A caller such as dh passes dpkg-buildflags' output itself, in CXXFLAGS and LDFLAGS: what is
# there already is not added again, and a macro the caller defines keeps the caller's value.
# velmorix_new_flags(<out> <flags already given> <flag>...)
function(velmorix_new_flags out given)
  separate_arguments(given UNIX_COMMAND "${given}")
  set(new)
  foreach(flag IN LISTS ARGN)
    if(flag IN_LIST given)
      continue()
    endif()
    if(flag MATCHES "^-D([A-Za-z_0-9]+)=")
      set(same_macro ${given})
      list(FILTER same_macro INCLUDE REGEX "^-[DU]${CMAKE_MATCH_1}(=|$)")
      if(same_macro)
        continue()
      endif()
    endif()
    list(APPEND new ${flag})
  endforeach()
  set(${out} ${new} PARENT_SCOPE)
endfunction()
velmorix_new_flags(velmorix_compile_flags "${CMAKE_CXX_FLAGS}" ${velmorix_cppflags} ${velmorix_cxxflags})
velmorix_new_flags(velmorix_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}"
  ${velmorix_ldflags})

add_compile_options(${velmorix_compile_flags})
add_link_options(${velmorix_link_flags})
list(JOIN velmorix_compile_flags " " shown_compile_flags)
list(JOIN velmorix_link_flags " " shown_link_flags)
message(STATUS "Debian hardening (DEB_BUILD_MAINT_OPTIONS=${velmorix_maint_options}): "
               "compiling with ${shown_compile_flags}, linking with ${shown_link_flags} "
               "(beside the flags the caller gives)")
