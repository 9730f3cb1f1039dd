# SPDX-License-Identifier: MIT
# Run by cpack after it has built the Debian package (CPACK_POST_BUILD_SCRIPTS). cpack gives
# the package's three ar members (debian-binary, control.tar.*, data.tar.*) the modes of the
# files it wrote them from, and so follows the umask of whoever builds it (0664 under umask
# 002). dpkg-deb writes 0644 whatever the umask, and so does this, in place: a member's mode
# is 8 characters of octal text at offset 40 of its 60-byte header.
set(ar_magic_size 8)
set(header_size 60)
set(wanted_mode "100644  ")
set(mode_file ${CPACK_TOPLEVEL_DIRECTORY}/deb_member_mode)
file(WRITE ${mode_file} "${wanted_mode}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} package_size)
  set(offset ${ar_magic_size})
  while(offset LESS package_size)
    file(READ ${package} header OFFSET ${offset} LIMIT ${header_size})
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at offset ${offset}")
    endif()
    if(NOT mode STREQUAL wanted_mode)
      math(EXPR mode_offset "${offset} + 40")
      execute_process(COMMAND dd of=${package} bs=1 seek=${mode_offset} conv=notrunc status=none
        INPUT_FILE ${mode_file} RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${package}: could not set the mode of an ar member (${rc})")
      endif()
    endif()
    math(EXPR offset "${offset} + ${header_size} + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
