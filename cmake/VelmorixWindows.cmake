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
