# SPDX-License-Identifier: MIT
# Delay-loading for the system DLLs that Windows would look for in the program's own
# folder first: all but the KnownDLLs, which it always takes from the system folder. A
# delay-loaded DLL is loaded on its first call, through LoadLibrary, and so after main()
# has limited the search to the system folder (shell/startup/library_search.h); a DLL of
# that name planted beside Velmorix.exe is never looked at. GNU ld has no /DELAYLOAD: each
# DLL gets a delay-import library made by dlltool from the names MinGW's import library
# has, under the import library's own name, in a folder the linker searches first.
# windows.library_search checks that the program imports nothing else at start-up.

set(VELMORIX_DELAY_LOADED_DLLS
  version uxtheme dwmapi winmm d3d9 d3d11 dxgi dwrite userenv)

function(velmorix_delay_load target)
  find_program(VELMORIX_DLLTOOL ${VELMORIX_MINGW_TRIPLET}-dlltool REQUIRED)
  find_program(VELMORIX_NM ${VELMORIX_MINGW_TRIPLET}-nm REQUIRED)
  set(folder "${CMAKE_BINARY_DIR}/delay-load")
  file(MAKE_DIRECTORY "${folder}")
  foreach(dll IN LISTS VELMORIX_DELAY_LOADED_DLLS)
    find_library(import_library_${dll} NAMES lib${dll}.a NO_CACHE REQUIRED)
    set(import_library "${import_library_${dll}}")
    set(delay_library "${folder}/lib${dll}.a")
    if(EXISTS "${delay_library}" AND "${delay_library}" IS_NEWER_THAN "${import_library}")
      continue()
    endif()
    execute_process(COMMAND ${VELMORIX_NM} "${import_library}"
      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(SORT imports)
    list(JOIN imports "\n" exports)
    file(WRITE "${folder}/${dll}.def" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND ${VELMORIX_DLLTOOL} --input-def "${folder}/${dll}.def"
      --dllname ${dll}.dll --output-delaylib "${delay_library}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE "${folder}")
endfunction()
