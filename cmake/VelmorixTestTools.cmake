# SPDX-License-Identifier: MIT
# The strongest tests drive the real program with outside tools: X servers, window
# managers, xdotool, the accessibility bus. A test whose tool is missing is left out, and
# configuring says which test and why. scripts/deps.sh test installs every one of these
# tools, so where it has run (scripts/test.sh, and CI through it) a missing tool means a
# package was renamed or dropped: there it is an error, not a suite that passes with tests
# gone. scripts/test.sh asks for that itself; nothing in the environment turns it on, so a
# distribution's package build (whose CI may set CI=true) leaves such tests out.
option(VELMORIX_REQUIRE_TEST_TOOLS
  "A missing test tool stops the configure instead of leaving its tests out" OFF)

# The Debian package each tool comes in, for the message.
set(VELMORIX_TOOL_PACKAGES
  Xvfb=xvfb xvfb-run=xvfb xdotool=xdotool wmctrl=wmctrl xev=x11-utils xprop=x11-utils
  xwininfo=x11-utils stdbuf=coreutils dbus-run-session=dbus-daemon weston=weston
  openbox=openbox icewm=icewm fluxbox=fluxbox gdb=gdb lintian=lintian
  dpkg-shlibdeps=dpkg-dev dpkg-buildflags=dpkg-dev desktop-file-validate=desktop-file-utils appstreamcli=appstream
  x86_64-w64-mingw32-windres=binutils-mingw-w64-x86-64 x86_64-w64-mingw32-objdump=binutils-mingw-w64-x86-64
  x86_64-w64-mingw32-nm=binutils-mingw-w64-x86-64 makensis=nsis python3=python3
  hardening-check=devscripts groff=groff-base import=imagemagick identify=imagemagick
  compare=imagemagick convert=imagemagick Xwayland=xwayland weston-screenshooter=weston
  wixl=wixl msibuild=msitools msiinfo=msitools gnome-shell=gnome-shell gdbus=libglib2.0-bin
  dbus-daemon=dbus-daemon kwin_wayland=kwin-wayland orca=orca localedef=libc-bin git=git
  dbus-send=dbus)

# "tool (package)" for the messages.
function(velmorix_tool_with_package tool out)
  set(package "")
  foreach(entry IN LISTS VELMORIX_TOOL_PACKAGES)
    if(entry MATCHES "^${tool}=(.*)$")
      set(package " (${CMAKE_MATCH_1})")
    endif()
  endforeach()
  set(${out} "${tool}${package}" PARENT_SCOPE)
endfunction()

# velmorix_find_test_tools(<missing-var> <tool>...): finds each tool as VELMORIX_TOOL_<tool>
# and lists in <missing-var> those not found, each with its package.
function(velmorix_find_test_tools missing_var)
  set(missing)
  foreach(tool IN LISTS ARGN)
    # A tool found by an earlier configure may have been removed since.
    if(VELMORIX_TOOL_${tool} AND NOT EXISTS "${VELMORIX_TOOL_${tool}}")
      unset(VELMORIX_TOOL_${tool} CACHE)
    endif()
    find_program(VELMORIX_TOOL_${tool} ${tool})
    if(NOT VELMORIX_TOOL_${tool})
      velmorix_tool_with_package(${tool} named)
      list(APPEND missing "${named}")
    endif()
  endforeach()
  set(${missing_var} "${missing}" PARENT_SCOPE)
endfunction()

# velmorix_test_left_out(<tests> <missing>): says that <tests> (a description) are not
# registered because <missing> (a list) is not there; an error under
# VELMORIX_REQUIRE_TEST_TOOLS.
function(velmorix_test_left_out tests missing)
  list(JOIN missing ", " missing)
  set(text "${tests} left out: missing ${missing}")
  if(VELMORIX_REQUIRE_TEST_TOOLS)
    # SEND_ERROR: every missing tool is named before the configure fails.
    message(SEND_ERROR "${text}. scripts/deps.sh test installs it; "
                       "-DVELMORIX_REQUIRE_TEST_TOOLS=OFF leaves the test out instead.")
  else()
    message(WARNING "${text}. scripts/deps.sh test installs it.")
  endif()
endfunction()

# velmorix_find_layout_font(<missing-var>): the face the layout tests measure the captions
# in (test_support/layout_font.h), Liberation Sans, among the system's fonts; <missing-var>
# names its package when it is not there. Windows has its own MS Sans Serif.
function(velmorix_find_layout_font missing_var)
  set(${missing_var} "" PARENT_SCOPE)
  if(WIN32)
    return()
  endif()
  file(GLOB_RECURSE found /usr/share/fonts/LiberationSans-Regular.ttf
    /usr/local/share/fonts/LiberationSans-Regular.ttf)
  if(NOT found)
    set(${missing_var}
      "the font Liberation Sans (fonts-liberation2, or fonts-liberation from Debian 13 on)"
      PARENT_SCOPE)
  endif()
endfunction()

# velmorix_test_skipped(<name> <reason>): a test this platform cannot run, registered all
# the same so that it shows as skipped (exit 77) with its reason.
function(velmorix_test_skipped name reason)
  add_test(NAME ${name} COMMAND bash -c "echo \"skipped: $1\"; exit 77" bash "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# How long a test of the real program may take before ctest ends it. The limit only ends a
# run that has failed: every step waits for an event, with a limit of its own.
set(VELMORIX_SESSION_TEST_TIMEOUT 180)

# velmorix_session_test(<name> [TOOLS <tool>...] [MISSING <what>...]
#                       [TIMEOUT <seconds>] [RUN_SERIAL] [LABELS <label>...]
#                       [ENVIRONMENT <VAR=value>...] COMMAND <command> [<arg>...])
# A test of the real program with outside tools: finds TOOLS (as velmorix_find_test_tools),
# and registers the test with the session timeout (or TIMEOUT), exit status 77 as skipped,
# the label "session" and the given properties. Without one of them, or with something in
# MISSING (what the caller found missing itself, such as a target or a font), the test is
# left out with a word at configure time, an error under VELMORIX_REQUIRE_TEST_TOOLS.
function(velmorix_session_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "RUN_SERIAL" "TIMEOUT"
    "TOOLS;MISSING;LABELS;ENVIRONMENT;COMMAND")
  # Not if(NOT test_COMMAND): a command that ends in a tool not found (…-NOTFOUND) reads
  # as false, and such a test is left out below with its reason.
  if("${test_COMMAND}" STREQUAL "")
    message(FATAL_ERROR "velmorix_session_test(${name}): no COMMAND")
  endif()
  velmorix_find_test_tools(missing ${test_TOOLS})
  list(APPEND missing ${test_MISSING})
  if(missing)
    velmorix_test_left_out(${name} "${missing}")
    return()
  endif()
  if(NOT test_TIMEOUT)
    set(test_TIMEOUT ${VELMORIX_SESSION_TEST_TIMEOUT})
  endif()
  add_test(NAME ${name} COMMAND ${test_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${test_TIMEOUT} SKIP_RETURN_CODE 77)
  set_property(TEST ${name} PROPERTY LABELS session ${test_LABELS})
  if(test_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
  if(test_ENVIRONMENT)
    set_property(TEST ${name} PROPERTY ENVIRONMENT ${test_ENVIRONMENT})
  endif()
endfunction()
