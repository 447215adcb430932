# The TOVRIN type library, for callers that bind through type information
# (VBA, LabVIEW). On a Windows build
#
#   include(${PROJECT_SOURCE_DIR}/cmake/tovrin_type_library.cmake)
#   tovrin_add_type_library(tovrin)
#
# builds the generator typelib/make_type_library (a Windows program like the
# DLL), runs it at build time (under Wine when cross-compiling) to write
# tovrin.tlb for the target's syskind beside the DLL, links it into the DLL
# as resource TYPELIB 1 and installs it beside the DLL. With the tests on,
# it also builds the program that reads the library back out of the DLL
# (tests/typelib). Elsewhere it does nothing.
get_filename_component(TOVRIN_TYPELIB_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../typelib ABSOLUTE)
get_filename_component(TOVRIN_TYPELIB_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/typelib ABSOLUTE)
if(WIN32)
  # The resource compiler has to be enabled at file scope, in the directory
  # of the DLL target.
  enable_language(RC)
endif()

function(tovrin_add_type_library dll_target)
  if(NOT WIN32)
    return()
  endif()
  set(generator tovrin_make_type_library)
  add_executable(${generator} ${TOVRIN_TYPELIB_SOURCE_DIR}/make_type_library.cpp
                              ${TOVRIN_TYPELIB_SOURCE_DIR}/msft_dll_entries.cpp)
  target_include_directories(${generator} PRIVATE ${TOVRIN_TYPELIB_SOURCE_DIR})
  target_link_libraries(${generator} PRIVATE tovrin_api_table oleaut32 ole32 uuid)
  set_target_properties(${generator} PROPERTIES OUTPUT_NAME make_type_library
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/typelib)
  tovrin_warnings(${generator})

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(syskind win64)
  else()
    set(syskind win32)
  endif()
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(tlb_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(tlb_dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(tlb ${tlb_dir}/tovrin.tlb)
  set(launcher "")
  if(NOT CMAKE_HOST_WIN32)
    set(launcher sh ${TOVRIN_TYPELIB_SOURCE_DIR}/run_under_wine.sh)
  endif()
  # Run in the output directory with a relative name: Wine then needs no
  # mapping of a host path.
  add_custom_command(
    OUTPUT ${tlb}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tlb_dir}
    COMMAND ${launcher} $<TARGET_FILE:${generator}> ${syskind} tovrin.tlb
    WORKING_DIRECTORY ${tlb_dir}
    DEPENDS ${generator} ${TOVRIN_TYPELIB_SOURCE_DIR}/run_under_wine.sh
    COMMENT "Writing the type library tovrin.tlb (${syskind})"
    VERBATIM)
  add_custom_target(tovrin_type_library DEPENDS ${tlb})

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/typelib/tovrin_type_library.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 TYPELIB \"@tlb@\"\n" @ONLY)
  target_sources(${dll_target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb})
  add_dependencies(${dll_target} tovrin_type_library)

  include(GNUInstallDirs)
  install(FILES ${tlb} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

  if(TOVRIN_BUILD_TESTS)
    add_subdirectory(${TOVRIN_TYPELIB_TEST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/typelib_test)
  endif()
endfunction()
