# SPDX-License-Identifier: MIT
# Starting another program (the calculator), and its test. Included from shell/CMakeLists.txt.
target_sources(velmorix_shell PRIVATE program_starter.cpp program_starter.h)

# The test's stand-in programs are shell scripts; windows/ tests the Windows start.
if(BUILD_TESTING AND NOT WIN32)
  add_executable(program_starter_test tests/program_starter_test.cpp)
  target_link_libraries(program_starter_test PRIVATE velmorix_shell velmorix_test_support)
  velmorix_warnings(program_starter_test)
  add_test(NAME shell.program_starter COMMAND program_starter_test)
  set_tests_properties(shell.program_starter PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=${VELMORIX_TEST_QPA})
endif()
