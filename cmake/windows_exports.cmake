# The export table of tovrin.dll, written at build time from the API
# description by the bindings generator (api/generate_bindings.py --exports,
# api/emit_def.py), so that the .def can never drift from the header, which
# the API checks hold to the same description. On x86 the generator also
# writes the decorated names the import library is made from; emit_def.py
# says why.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
get_filename_component(TOVRIN_API_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../api ABSOLUTE)

# Makes target the DLL callers load: tovrin.dll with the .def's exports,
# libtovrin.dll.a beside the .def in lib/ after install.
function(tovrin_windows_dll target json_path)
  set(def_path ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  set(implib_def_path ${CMAKE_CURRENT_BINARY_DIR}/${target}-implib.def)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(arch x86)
    set(outputs ${def_path} ${implib_def_path})
  else()
    set(arch x64)
    set(outputs ${def_path})
  endif()
  file(GLOB scripts CONFIGURE_DEPENDS ${TOVRIN_API_SOURCE_DIR}/*.py)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${TOVRIN_API_SOURCE_DIR}/generate_bindings.py --exports ${arch}
            ${json_path} ${outputs}
    DEPENDS ${json_path} ${scripts}
    COMMENT "Writing the exports of ${target} (${arch}) from the API description"
    VERBATIM)
  # One target owns the command, so that no two targets run it at once.
  add_custom_target(${target}_exports DEPENDS ${outputs})
  add_dependencies(${target} ${target}_exports)
  target_sources(${target} PRIVATE ${def_path})
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "lib"
                        IMPORT_SUFFIX ".dll.a")
  if(arch STREQUAL x86)
    add_custom_command(
      TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${implib_def_path}
              --dllname $<TARGET_FILE_NAME:${target}> --output-lib $<TARGET_LINKER_FILE:${target}>
      COMMENT "Writing the import library of ${target} with plain import names"
      VERBATIM)
  endif()
  install(FILES ${def_path} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endfunction()
