# SPDX-License-Identifier: MIT
# The version as the version block's strings write it: the minor number in two
# digits, so 1.1 reads "1.01" and 1.12 reads "1.12".
function(velmorix_version_text major minor out_var)
  if(minor LESS 10)
    set(minor "0${minor}")
  endif()
  set(${out_var} "${major}.${minor}" PARENT_SCOPE)
endfunction()
