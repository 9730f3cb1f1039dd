# SPDX-License-Identifier: MIT
# Delay-loading for the system DLLs that Windows would look for in the program's own
# folder first: all but the KnownDLLs, which it always takes from the system folder. A
# delay-loaded DLL is loaded on its first call, through LoadLibrary, and so after main()
# has limited the search to the system folder (shell/startup/process.h); a DLL of
# that name planted beside Velmorix.exe is never looked at. GNU ld has no /DELAYLOAD: each
# DLL gets a delay-import library made by dlltool from the names MinGW's import library
# has, under the import library's own name, in a folder the linker searches first.
# windows.library_search checks that the program imports nothing else at start-up.

# The import libraries (lib<name>.a) of what Qt Core, Gui, Widgets and the Windows plugins
# link that is not a KnownDLL. API sets (synchronization, runtimeobject) are resolved by
# the loader itself, never searched for on disk.
set(VELMORIX_DELAY_LOADED_LIBRARIES
  authz d2d1 d3d9 d3d11 d3d12 dwmapi dwrite dxgi mpr netapi32 userenv uxtheme version winmm
  winspool wtsapi32)

# Makes the delay-import libraries for TARGET and sets the global property
# VELMORIX_DELAY_LOADED_DLLS to the file names of their DLLs.
function(velmorix_delay_load target)
  find_program(VELMORIX_DLLTOOL ${VELMORIX_MINGW_TRIPLET}-dlltool REQUIRED)
  find_program(VELMORIX_NM ${VELMORIX_MINGW_TRIPLET}-nm REQUIRED)
  set(folder "${CMAKE_BINARY_DIR}/delay-load")
  file(MAKE_DIRECTORY "${folder}")
  set(dlls)
  foreach(name IN LISTS VELMORIX_DELAY_LOADED_LIBRARIES)
    unset(import_library)
    find_library(import_library NAMES lib${name}.a NO_CACHE REQUIRED)
    # The DLL's file name as the import library gives it (WINSPOOL.DRV, not winspool.dll);
    # --identify-strict fails for a library of more than one DLL.
    execute_process(COMMAND ${VELMORIX_DLLTOOL} --identify "${import_library}" --identify-strict
      OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(TOLOWER "${dll}" dll)
    list(APPEND dlls ${dll})
    set(delay_library "${folder}/lib${name}.a")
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
    file(WRITE "${folder}/${name}.def" "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
    # dlltool names the library's members and symbols after the output path it is given:
    # a bare file name keeps the build folder's path out of the exe.
    execute_process(COMMAND ${VELMORIX_DLLTOOL} --input-def ${name}.def --dllname ${dll}
      --output-delaylib lib${name}.a WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # GNU ld orders the import tables of the archives it links by their paths: an absolute
  # path would put these before MinGW's own (/usr/...) under /tmp and after them under
  # /work, so the exe's bytes would follow where the build folder lies. A path relative to
  # where the link runs keeps one order everywhere; as a plain -L it also comes before the
  # compiler's own library folders.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(link_dir "${CMAKE_BINARY_DIR}")
  else()
    get_target_property(link_dir ${target} BINARY_DIR)
  endif()
  file(RELATIVE_PATH relative "${link_dir}" "${folder}")
  target_link_options(${target} BEFORE PRIVATE "-L${relative}")
  # The helper that binds a delay-loaded function on its first call, routed through one that
  # first makes the slots it writes writable (shell/startup/delay_load_binding_win.cpp).
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/shell/startup/delay_load_binding_win.cpp)
  target_link_options(${target} PRIVATE -Wl,--wrap=__delayLoadHelper2)
  set_property(GLOBAL PROPERTY VELMORIX_DELAY_LOADED_DLLS ${dlls})
endfunction()
