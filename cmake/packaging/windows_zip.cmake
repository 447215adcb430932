# One zip per architecture from a mingw-w64 build (cpack -G ZIP):
# tovrin-<version>-win64.zip or -win32.zip, holding the stripped DLL and
# programs, the type library, the import library and .def, the headers, the
# C# binding (TovrinDriver.dll and its sources) and the VBA module, the C#
# and VBA examples, the Python package (python/tovrin), LICENSE.txt and
# README.md (docs/README-windows.md).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TOVRIN_WINDOWS_ARCH win64)
else()
  set(TOVRIN_WINDOWS_ARCH win32)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME tovrin-${PROJECT_VERSION}-${TOVRIN_WINDOWS_ARCH})
# One archive of the chosen components, under one top folder of its name.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENTS_ALL runtime development tools windows_extras python)
# The C# binding (bindings/csharp/CMakeLists.txt): where mcs built TovrinDriver.dll.
if(TARGET tovrin_csharp_assembly)
  list(APPEND CPACK_COMPONENTS_ALL csharp)
endif()

# Not in a plain cmake --install (EXCLUDE_FROM_ALL), only in the zip: the
# VBA declarations and the everyday task in VBA. The C# binding comes with
# its own component; the Mono dllmap names Linux files and stays out.
install(FILES ${PROJECT_SOURCE_DIR}/api/generated/Tovrin.bas
        DESTINATION bindings COMPONENT windows_extras EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/vba/EverydayTask.bas
        DESTINATION examples/vba COMPONENT windows_extras EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
        COMPONENT windows_extras EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.md DESTINATION . RENAME README.md
        COMPONENT windows_extras EXCLUDE_FROM_ALL)
