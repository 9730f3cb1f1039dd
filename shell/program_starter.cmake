# SPDX-License-Identifier: MIT
# Starting another program (the calculator), and the tests of it and of the calculator
# launcher that stands on it. Included from shell/CMakeLists.txt.
target_sources(velmorix_shell PRIVATE program_starter.cpp program_starter.h)

if(BUILD_TESTING)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(program_starter_test tests/program_starter_test.cpp)
  add_executable(calculator_launcher_test
    ${PROJECT_SOURCE_DIR}/main_window/tests/calculator_launcher_test.cpp
    ${PROJECT_SOURCE_DIR}/main_window/calculator_launcher.cpp)
  foreach(name program_starter_test calculator_launcher_test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE velmorix_shell Qt6::Test)
    velmorix_warnings(${name})
  endforeach()
  add_test(NAME shell.program_starter COMMAND program_starter_test)
  add_test(NAME main_window.calculator_launcher COMMAND calculator_launcher_test)
  set_tests_properties(shell.program_starter main_window.calculator_launcher PROPERTIES
    ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
