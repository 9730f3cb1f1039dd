# SPDX-License-Identifier: MIT
# Each library shows the code that links it its own headers and no others, so that an
# include against the layering fails to compile instead of going unnoticed.

# Makes the headers in `folder` (relative to the project root) the public headers of
# `target`, included as "<folder>/name.h". The include root is a folder of the target's
# own in the build tree that holds a link to `folder` and nothing else.
function(velmorix_public_headers target folder)
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
