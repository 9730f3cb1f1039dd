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
    # Appended: a test may require a session of its own as well (the dark one).
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_tests_properties(${tests} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()
