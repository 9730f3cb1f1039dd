# SPDX-License-Identifier: MIT
# Every folder that adds tests calls velmorix_tests_join_wine_session() after the last of
# them. In the Windows build its tests then wait for the Wine session (VelmorixWindows.cmake)
# and run before it ends, one at a time: they share one Wine desktop, where only one window
# can be active. Elsewhere it does nothing.
function(velmorix_tests_join_wine_session)
  if(NOT WIN32)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests EXCLUDE REGEX "^windows\\.wine_session\\.")
  if(tests)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL ON)
  endif()
endfunction()
