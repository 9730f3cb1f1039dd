# SPDX-License-Identifier: MIT
# The Windows build (cross-built with MinGW-w64, see cmake/mingw-w64-x86_64.cmake): every
# executable stands alone, and every test runs as a Windows program under Wine.

# Debian's Qt 6.8 sources, which the Windows libraries are built from, skip loading the
# plugins' CMake packages unless told otherwise: without them a static Qt has no plugin
# targets and links no platform plugin.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)

# No libstdc++, libgcc or winpthread DLL to ship beside the programs.
add_link_options(-static -static-libgcc -static-libstdc++)

# What MinGW-w64 offers of the hardening a Debian build gets: the stack protector (its checks
# come from GCC's libssp, which the compiler driver links in, statically like the rest) and
# the fortified memory and string functions. The linker already marks every exe
# DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT; windows.pe_header checks all of it.
add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
add_link_options(-fstack-protector-strong)

set(VELMORIX_TEST_QPA windows)

# Tests run under Wine, in one session for the whole test run: an X server of its own and
# a throwaway prefix, made before the first test and removed after the last. The tests of
# Windows set to dark have a second session, whose prefix is set to dark mode.
set(VELMORIX_WINE_SESSION ${PROJECT_BINARY_DIR}/wine-session)
set(VELMORIX_WINE_DARK_SESSION ${PROJECT_BINARY_DIR}/wine-session-dark)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/windows/wine/run.sh ${VELMORIX_WINE_SESSION})
endif()
# A session as a test fixture: the tests that require FIXTURE run after windows.NAME.start
# has made the session afresh, whatever an earlier run left in STATE.
function(velmorix_wine_session name state scheme fixture)
  add_test(NAME windows.${name}.start
    COMMAND bash ${PROJECT_SOURCE_DIR}/windows/wine/session.sh start ${state})
  add_test(NAME windows.${name}.stop
    COMMAND bash ${PROJECT_SOURCE_DIR}/windows/wine/session.sh stop ${state})
  set_tests_properties(windows.${name}.start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 180
    ENVIRONMENT VELMORIX_WINE_SCHEME=${scheme})
  set_tests_properties(windows.${name}.stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()
velmorix_wine_session(wine_session ${VELMORIX_WINE_SESSION} light wine)
velmorix_wine_session(wine_session.dark ${VELMORIX_WINE_DARK_SESSION} dark wine_dark)

# Qt is linked in statically, so every Qt program carries its plugins itself: the Windows
# platform plugin, without which it cannot start, and the native widget styles this Qt
# offers. Qt links only its default plugins by itself, and which those are differs between
# its versions; here they are named, from the plugins the package has. Called once every
# program is defined; a program that does not link Qt Gui gets nothing from it.
function(velmorix_windows_qt_plugins)
  if(NOT TARGET Qt6::QWindowsIntegrationPlugin)
    message(FATAL_ERROR "This Qt has no Windows platform plugin (Qt6::QWindowsIntegrationPlugin)")
  endif()
  set(plugins Qt6::QWindowsIntegrationPlugin)
  foreach(style IN ITEMS QModernWindowsStylePlugin QWindowsVistaStylePlugin)
    if(TARGET Qt6::${style})
      list(APPEND plugins Qt6::${style})
    endif()
  endforeach()
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(subfolders DIRECTORY "${folder}" SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_directory_property(targets DIRECTORY "${folder}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        qt_import_plugins(${target} INCLUDE ${plugins})
      endif()
    endforeach()
  endwhile()
  message(STATUS "Qt plugins linked into each Qt program: ${plugins}")
endfunction()
