# SPDX-License-Identifier: MIT
# Whether this tree is a release or a snapshot between two, decided from NEWS.md. Its newest
# heading is either "## Unreleased" (changes not yet released) or "## VERSION (DAY)", which
# must then be project()'s version and VELMORIX_RELEASE_DATE.
#
# The program's own texts (the About box's "Version 1.1", the version block's "1.01") always
# show project()'s version. The packages and their file names carry
# VELMORIX_PACKAGE_VERSION, which for a snapshot says so, ordered as dpkg orders versions:
# 1.1+snapshot after 1.1 while project() still says the last release, 1.2~snapshot before 1.2
# once project() names the coming one.
# scripts/release.sh reads the result from velmorix-release.txt in the build folder.

function(velmorix_package_version news version release_date out_version out_snapshot)
  file(STRINGS "${news}" headings REGEX "^## ")
  if(NOT headings)
    message(FATAL_ERROR "${news} has no \"## \" heading of a version or of \"Unreleased\"")
  endif()
  list(GET headings 0 newest)
  set(released "")
  foreach(heading IN LISTS headings)
    if(heading MATCHES "^## ([0-9][0-9.]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
      set(released ${CMAKE_MATCH_1})
      set(released_day ${CMAKE_MATCH_2})
      break()
    endif()
  endforeach()
  if(newest STREQUAL "## Unreleased")
    if(released STREQUAL version)
      set(${out_version} "${version}+snapshot" PARENT_SCOPE)
    elseif(released STREQUAL "" OR version VERSION_GREATER released)
      set(${out_version} "${version}~snapshot" PARENT_SCOPE)
    else()
      message(FATAL_ERROR "CMakeLists.txt says version ${version}, older than ${released}, "
        "the newest release in ${news}")
    endif()
    set(${out_snapshot} ON PARENT_SCOPE)
  elseif(newest MATCHES "^## ([0-9][0-9.]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    if(NOT released STREQUAL version OR NOT released_day STREQUAL release_date)
      message(FATAL_ERROR "${news} begins with \"${newest}\", but CMakeLists.txt says version "
        "${version} of ${release_date}: a release names the same version and day in both")
    endif()
    set(${out_version} "${version}" PARENT_SCOPE)
    set(${out_snapshot} OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${news} begins with \"${newest}\", neither \"## Unreleased\" nor "
      "\"## VERSION (YYYY-MM-DD)\"")
  endif()
endfunction()

# Run as a script (cmake -DNEWS=... -DVERSION=... -DDATE=... -P), it prints the decision;
# its test does so.
if(CMAKE_SCRIPT_MODE_FILE)
  velmorix_package_version("${NEWS}" "${VERSION}" "${DATE}" package_version snapshot)
  message("${package_version} ${snapshot}")
  return()
endif()

velmorix_package_version("${PROJECT_SOURCE_DIR}/NEWS.md" ${PROJECT_VERSION}
  ${VELMORIX_RELEASE_DATE} VELMORIX_PACKAGE_VERSION VELMORIX_SNAPSHOT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/NEWS.md")
if(VELMORIX_SNAPSHOT)
  message(STATUS "Version ${VELMORIX_PACKAGE_VERSION}: a snapshot (NEWS.md begins with Unreleased)")
else()
  message(STATUS "Version ${VELMORIX_PACKAGE_VERSION}, released ${VELMORIX_RELEASE_DATE}")
endif()
# Every package CPack makes carries it.
set(CPACK_PACKAGE_VERSION ${VELMORIX_PACKAGE_VERSION})
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/velmorix-release.txt" CONTENT
  "version=${PROJECT_VERSION}\npackage_version=${VELMORIX_PACKAGE_VERSION}\nrelease_date=${VELMORIX_RELEASE_DATE}\nsnapshot=${VELMORIX_SNAPSHOT}\n")
