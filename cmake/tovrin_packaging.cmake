# Packages made from an install with CPack: Debian packages from a Linux
# build configured for /usr (scripts/test-packages.sh shows how), and one
# zip per architecture from a mingw-w64 build.
#
# The install rules name their component; the packages group them:
#   runtime         libtovrin.so.1* | tovrin.dll, tovrin.tlb
#   development     tovrin.h, the libtovrin.so link | libtovrin.dll.a, tovrin.def
#   package_config  the CMake package and tovrin.pc (Linux only: the .pc
#                   names an absolute prefix, which a zip does not have)
#   tools           tovrin, tovrin-sim, the simulated meter's GPIB front and
#                   its header, the manual pages
#   windows_extras  the C# and VBA bindings, LICENSE, the README (zip only)
#   python          the Python package (python3-tovrin | python/tovrin in the zip)
set(CPACK_PACKAGE_NAME tovrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VENDOR "The tovrin developers")
set(TOVRIN_PACKAGE_MAINTAINER "The tovrin developers <tovrin@example.org>" CACHE STRING
    "Maintainer named in the Debian packages (Name <address>)")
set(CPACK_PACKAGE_CONTACT "${TOVRIN_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Debian policy and the zip's README promise stripped programs and libraries.
set(CPACK_STRIP_FILES ON)

include(${CMAKE_CURRENT_LIST_DIR}/packaging/python_package.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging/windows_zip.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging/debian.cmake)
endif()

include(CPack)
