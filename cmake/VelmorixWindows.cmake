# SPDX-License-Identifier: MIT
# The Windows build (cross-built with MinGW-w64, see cmake/mingw-w64-x86_64.cmake): every
# executable stands alone, and every test runs as a Windows program under Wine.

# No libstdc++, libgcc or winpthread DLL to ship beside the programs.
add_link_options(-static -static-libgcc -static-libstdc++)

set(VELMORIX_TEST_QPA windows)

# Tests run under Wine, in one session for the whole test run: an X server of its own and
# a throwaway prefix, made before the first test and removed after the last.
set(VELMORIX_WINE_SESSION ${PROJECT_BINARY_DIR}/wine-session)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/windows/wine/run.sh ${VELMORIX_WINE_SESSION})
endif()
add_test(NAME windows.wine_session.start
  COMMAND bash ${PROJECT_SOURCE_DIR}/windows/wine/session.sh start ${VELMORIX_WINE_SESSION})
add_test(NAME windows.wine_session.stop
  COMMAND bash ${PROJECT_SOURCE_DIR}/windows/wine/session.sh stop ${VELMORIX_WINE_SESSION})
set_tests_properties(windows.wine_session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
set_tests_properties(windows.wine_session.stop PROPERTIES FIXTURES_CLEANUP wine)

# Qt Test suites that do not pass under Wine yet; ctest lists them as disabled.
# - The layouts: Qt finds Wine's "MS Sans Serif" alias (drawn with Liberation Sans) rather
#   than Microsoft Sans Serif, and Wine's default dialog font is a serif face.
# - The commands: closing the window through the window system (Alt+F4) does not end the
#   test's event loop under Wine.
# - The identity files: a Windows Qt built without the ICO image plugin cannot read the
#   .ico (scripts/windows-toolchain.sh now builds the plugin).
set(VELMORIX_WINE_NOT_YET_PASSING
  main_window.layout.scale_1 main_window.layout.scale_1.5 main_window.layout.scale_2
  about_box.layout about_box.layout.scale_2 main_window.commands resources.identity_files)
