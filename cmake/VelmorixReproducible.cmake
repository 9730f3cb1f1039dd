# SPDX-License-Identifier: MIT
# Packages that come out bit for bit the same whoever builds them, in whatever folder, under
# whatever umask, time zone and clock: one time stamp for everything that records one
# (SOURCE_DATE_EPOCH), the build folders mapped away from the debug info and so from the
# build ID, and fixed modes for what is installed. scripts/reproduce.sh checks it.

include(VelmorixDay)

# The time stamp every package and generated file records: the caller's SOURCE_DATE_EPOCH if
# there is one (as dpkg-buildpackage sets it), else the last commit's time, else, in a tree
# without git (a source archive), midnight UTC of the release day.
function(velmorix_source_date_epoch release_date out origin)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: $ENV{SOURCE_DATE_EPOCH}")
    endif()
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    set(${origin} "from the environment" PARENT_SCOPE)
    return()
  endif()
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    # Only this project's own repository counts, not one the source archive was unpacked in.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel --git-path logs/HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE repository OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE rc ERROR_QUIET)
    # Outside any repository git fails and prints nothing: there is no list to read.
    string(REPLACE "\n" ";" repository "${repository}")
    list(LENGTH repository lines)
    set(top_level "")
    if(rc EQUAL 0 AND lines EQUAL 2)
      list(GET repository 0 top_level)
    endif()
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
    if(top_level STREQUAL source_dir)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
        # A new commit configures afresh, so the time stamp follows it.
        list(GET repository 1 head_log)
        get_filename_component(head_log "${head_log}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
        if(EXISTS "${head_log}")
          set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
            CMAKE_CONFIGURE_DEPENDS "${head_log}")
        endif()
        set(${out} ${commit_time} PARENT_SCOPE)
        set(${origin} "the last commit" PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  velmorix_day(${release_date} +%s seconds)
  set(${out} ${seconds} PARENT_SCOPE)
  set(${origin} "the release day, ${release_date}" PARENT_SCOPE)
endfunction()

velmorix_source_date_epoch(${VELMORIX_RELEASE_DATE} VELMORIX_SOURCE_DATE_EPOCH
  velmorix_source_date_origin)
message(STATUS "SOURCE_DATE_EPOCH ${VELMORIX_SOURCE_DATE_EPOCH}: ${velmorix_source_date_origin}")

# Every tool a custom command or a link runs sees it: rcc stamps the embedded files with it
# (and not with their checkout times), and MinGW's linker stamps the exe's PE header with it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMORIX_SOURCE_DATE_EPOCH}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMORIX_SOURCE_DATE_EPOCH}")
# Rewritten only when the time stamp changes: what records it depends on this file, so that
# a new commit relinks the exe even when no source changed (LINK_DEPENDS).
set(VELMORIX_SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/source_date_epoch)
file(CONFIGURE OUTPUT ${VELMORIX_SOURCE_DATE_EPOCH_FILE} CONTENT "${VELMORIX_SOURCE_DATE_EPOCH}\n")

# cpack reads this file before it packages: the .deb's and the zip's members and headers, the
# time stamp strip gives the exe, all take SOURCE_DATE_EPOCH, and zip's local times are UTC.
set(VELMORIX_CPACK_REPRODUCIBLE ${PROJECT_BINARY_DIR}/CPackReproducible.cmake)
file(CONFIGURE OUTPUT ${VELMORIX_CPACK_REPRODUCIBLE} CONTENT [[
set(ENV{SOURCE_DATE_EPOCH} @VELMORIX_SOURCE_DATE_EPOCH@)
set(ENV{TZ} UTC0)
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${VELMORIX_CPACK_REPRODUCIBLE})

# Folders 0755 and files as install() gives them (0644, programs 0755), whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# Paths in the debug info and in __FILE__ do not say where the tree lies: the source folder
# reads as `.`. Generated files stay told apart from the sources: a build folder inside the
# source folder (the presets' build/<name>, a package build's obj-<triplet>) reads as that
# folder under `.`, one elsewhere as `build` (listed last, since the compiler tries the last
# mapping first).
if(NOT MSVC)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  file(RELATIVE_PATH binary_in_source "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
  if(binary_in_source MATCHES "^\\.\\.(/|$)" OR IS_ABSOLUTE "${binary_in_source}")
    add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  endif()
endif()
