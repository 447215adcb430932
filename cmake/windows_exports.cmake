# The export table of tovrin.dll, written from the API description
# (api/tovrin_api.json) so that the .def can never drift from the header,
# which the API checks hold to the same description.
#
# Every function is exported under its plain name. On x86 the functions are
# __stdcall, whose symbols carry the size of the arguments (name@N); the
# .def maps each plain name to that symbol and also exports name@N as an
# alias, for callers that link by the decorated name. The import library is
# written with dlltool -k from the decorated names alone: programs compiled
# against tovrin.h (which refer to name@N) import the plain name, and a
# caller that declares a function without __stdcall fails to link instead of
# unbalancing its stack at run time.

# Writes file only when its content changes, so that a configure run
# relinks nothing.
function(tovrin_write_if_changed file content)
  set(previous "")
  if(EXISTS ${file})
    file(READ ${file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${file} "${content}")
  endif()
endfunction()

# Writes the .def for the target architecture into def_path and, on x86, the
# decorated names for the import library into implib_def_path.
function(tovrin_write_def json_path def_path implib_def_path)
  file(READ ${json_path} json)
  string(JSON dll GET "${json}" dll)
  set(x86 OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(x86 ON)
  endif()
  set(exports "")
  set(decorated "")
  string(JSON group_count LENGTH "${json}" groups)
  math(EXPR last_group "${group_count} - 1")
  foreach(group RANGE ${last_group})
    string(JSON function_count LENGTH "${json}" groups ${group} functions)
    math(EXPR last_function "${function_count} - 1")
    foreach(function RANGE ${last_function})
      string(JSON name GET "${json}" groups ${group} functions ${function} name)
      if(NOT x86)
        string(APPEND exports "    ${name}\n")
        continue()
      endif()
      string(JSON param_count LENGTH "${json}" groups ${group} functions ${function} params)
      set(bytes 0)
      if(param_count GREATER 0)
        math(EXPR last_param "${param_count} - 1")
        foreach(param RANGE ${last_param})
          string(JSON type GET "${json}" groups ${group} functions ${function} params ${param}
                 type)
          string(JSON size GET "${json}" types ${type} x86_bytes)
          math(EXPR bytes "${bytes} + ${size}")
        endforeach()
      endif()
      string(APPEND exports "    ${name} = ${name}@${bytes}\n    ${name}@${bytes}\n")
      string(APPEND decorated "    ${name}@${bytes}\n")
    endforeach()
  endforeach()
  set(head "; Exports of ${dll}, written from the API description.\nLIBRARY ${dll}\nEXPORTS\n")
  tovrin_write_if_changed(${def_path} "${head}${exports}")
  if(x86)
    tovrin_write_if_changed(${implib_def_path} "${head}${decorated}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json_path})
endfunction()

# Makes target the DLL callers load: tovrin.dll with the .def's exports,
# libtovrin.dll.a beside the .def in lib/ after install.
function(tovrin_windows_dll target json_path)
  set(def_path ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  set(implib_def_path ${CMAKE_CURRENT_BINARY_DIR}/${target}-implib.def)
  tovrin_write_def(${json_path} ${def_path} ${implib_def_path})
  target_sources(${target} PRIVATE ${def_path})
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "lib"
                        IMPORT_SUFFIX ".dll.a")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_custom_command(
      TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${implib_def_path}
              --dllname $<TARGET_FILE_NAME:${target}> --output-lib $<TARGET_LINKER_FILE:${target}>
      COMMENT "Writing the import library of ${target} with plain import names"
      VERBATIM)
  endif()
  install(FILES ${def_path} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
