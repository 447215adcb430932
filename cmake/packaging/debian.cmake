# Debian packages (cpack -G DEB in a build configured with
# CMAKE_INSTALL_PREFIX=/usr and CMAKE_INSTALL_LIBDIR=lib/<multiarch>):
#   libtovrin1     the shared library
#   libtovrin-dev  the header, the libtovrin.so link, the CMake package, tovrin.pc
#   tovrin-tools   tovrin, tovrin-sim, the simulated meter's GPIB front
#                  (libtovrin_simgpib.so, beside the driver) and the manual pages
#   python3-tovrin the Python package (Architecture all)
#   libtovrin-cil  TovrinDriver.dll, the C# binding, for Mono (where mcs is found)

# The runtime package is named after the SONAME, libtovrin.so.<SOVERSION>.
get_target_property(TOVRIN_SOVERSION tovrin SOVERSION)
set(TOVRIN_DEB_RUNTIME libtovrin${TOVRIN_SOVERSION})
set(TOVRIN_DEB_DEV libtovrin-dev)
set(TOVRIN_DEB_TOOLS tovrin-tools)
set(TOVRIN_DEB_PYTHON python3-tovrin)
# A native package: upstream and Debian version are one.
set(TOVRIN_DEBIAN_VERSION ${PROJECT_VERSION})

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development package_config tools python)
# Each package's component=name, for the files every package carries.
set(TOVRIN_DEB_PACKAGES runtime=${TOVRIN_DEB_RUNTIME} development=${TOVRIN_DEB_DEV}
                        tools=${TOVRIN_DEB_TOOLS} python=${TOVRIN_DEB_PYTHON})
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_DEVELOPMENT_GROUP dev)
set(CPACK_COMPONENT_PACKAGE_CONFIG_GROUP dev)
# Installed with DESTDIR under the configured prefix, so that tovrin.pc
# names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${TOVRIN_DEBIAN_VERSION})
set(CPACK_DEBIAN_PACKAGE_SOURCE tovrin)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVRIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Between staging and packing: the manual pages gzipped.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)
# Depends on libc and libstdc++ from dpkg-shlibdeps; libtovrin.so.1 is
# found in the build's lib folder (it is in no installed package yet) and
# named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# The shlibs file of libtovrin1: programs built against 1.x take any later 1.y.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Each description's first line is its synopsis: CPack's own default summary
# tells it not to put the project's description in front of every package.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")

string(CONCAT TOVRIN_DEB_ABOUT
    "tovrin talks SCPI to the low-resistance meter over GPIB, through the\n"
    "system's NI-488.2 library loaded at run time, or over RS-232 with the\n"
    "meter's addressed block protocol, behind a flat C interface: measurement,\n"
    "temperature correction, comparators, cooling curves and display modes.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TOVRIN_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "driver library for the low-resistance meter\n${TOVRIN_DEB_ABOUT}\n\n"
    "This package holds the shared library.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/triggers)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${TOVRIN_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${TOVRIN_DEB_RUNTIME} (= ${TOVRIN_DEBIAN_VERSION})")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
    "driver library for the low-resistance meter - development files\n"
    "${TOVRIN_DEB_ABOUT}\n\n"
    "This package holds the header tovrin.h, the link library, the CMake\n"
    "package (find_package(tovrin)) and the pkg-config file tovrin.pc.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${TOVRIN_DEB_TOOLS})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${TOVRIN_DEB_RUNTIME} (>= ${TOVRIN_DEBIAN_VERSION})")
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
    "command-line tool and simulated low-resistance meter for tovrin\n"
    "${TOVRIN_DEB_ABOUT}\n\n"
    "This package holds the command-line tool tovrin, which measures, sorts\n"
    "and records cooling curves through the library, and the simulated meter:\n"
    "its GPIB front libtovrin_simgpib.so (an NI-488.2 library of its own,\n"
    "which 'tovrin --sim' loads) and tovrin-sim, which serves the meter on a\n"
    "pseudo-terminal for the RS-232 side.")
# The simulated meter's GPIB front sits in the loader's folder too.
set(CPACK_DEBIAN_TOOLS_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/triggers)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${TOVRIN_DEB_PYTHON})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
# Pure Python: the library through ctypes, of the same release or later;
# the simulated meter (tovrin.sim) needs the tools package.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "${TOVRIN_DEB_RUNTIME} (>= ${TOVRIN_DEBIAN_VERSION}), python3:any (>= 3.8~)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS ${TOVRIN_DEB_TOOLS})
string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
    "Python interface to the tovrin low-resistance meter driver\n"
    "${TOVRIN_DEB_ABOUT}\n\n"
    "This package holds the Python 3 module tovrin: a Meter per open instrument\n"
    "with time-outs in seconds, choices by name, every argument checked before\n"
    "the call and failures as exceptions, type hints, the simulated meter\n"
    "(tovrin.sim, with tovrin-tools) and python3 -m tovrin (idn, info, scan).")
# Byte-compiled at install and cleaned at removal, as Debian's Python packages are.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/python3-tovrin/postinst ${CMAKE_CURRENT_LIST_DIR}/python3-tovrin/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The C# binding: managed code only, so Architecture all; the dllmap beside
# it names libtovrin.so.1, which the runtime package holds.
if(TARGET tovrin_csharp_assembly)
  set(TOVRIN_DEB_CSHARP libtovrin-cil)
  list(APPEND CPACK_COMPONENTS_ALL csharp)
  list(APPEND TOVRIN_DEB_PACKAGES csharp=${TOVRIN_DEB_CSHARP})
  set(CPACK_DEBIAN_CSHARP_PACKAGE_NAME ${TOVRIN_DEB_CSHARP})
  set(CPACK_DEBIAN_CSHARP_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_CSHARP_PACKAGE_SECTION cli-mono)
  set(CPACK_DEBIAN_CSHARP_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_CSHARP_PACKAGE_DEPENDS
      "${TOVRIN_DEB_RUNTIME} (>= ${TOVRIN_DEBIAN_VERSION}), mono-runtime")
  string(CONCAT CPACK_DEBIAN_CSHARP_DESCRIPTION
      "C# binding of the driver library for the low-resistance meter\n${TOVRIN_DEB_ABOUT}\n\n"
      "This package holds TovrinDriver.dll for Mono: the Meter class (methods\n"
      "named as words, enums for choices, time-outs in seconds, arguments checked\n"
      "before the call, failures as exceptions) over the P/Invoke class Tovrin.\n"
      "pkg-config tovrin-sharp gives the reference; the examples show the\n"
      "everyday task against the simulated meter of tovrin-tools.")
endif()

# Every package carries its copyright file and the changelog in
# /usr/share/doc/<package>. EXCLUDE_FROM_ALL: a plain cmake --install leaves
# them out; CPack installs component by component and takes them.
set(TOVRIN_DEB_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging/debian)

# Machine-readable copyright: the MIT (Expat) text of LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TOVRIN_LICENSE_LINES)
set(TOVRIN_COPYRIGHT_HOLDER "")
set(TOVRIN_LICENSE_BODY "")
set(TOVRIN_LICENSE_STARTED OFF)
foreach(line IN LISTS TOVRIN_LICENSE_LINES)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(TOVRIN_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
    set(TOVRIN_LICENSE_STARTED ON)
  elseif(TOVRIN_LICENSE_STARTED)
    if(line STREQUAL "")
      string(APPEND TOVRIN_LICENSE_BODY " .\n")
    else()
      string(APPEND TOVRIN_LICENSE_BODY " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT TOVRIN_COPYRIGHT_HOLDER)
  message(FATAL_ERROR "LICENSE names no 'Copyright (c) ...' line")
endif()
string(REGEX REPLACE "^ \\.\n" "" TOVRIN_LICENSE_BODY "${TOVRIN_LICENSE_BODY}")
file(WRITE ${TOVRIN_DEB_DOC_BUILD_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: tovrin\n\n"
     "Files: *\n"
     "Copyright: ${TOVRIN_COPYRIGHT_HOLDER}\n"
     "License: Expat\n"
     "${TOVRIN_LICENSE_BODY}")

# The changelog of a native package is changelog.gz, compressed as Debian
# wants it (maximum, no name or time stamp). SOURCE_DATE_EPOCH fixes its date.
string(TIMESTAMP TOVRIN_DEBIAN_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in
               ${TOVRIN_DEB_DOC_BUILD_DIR}/changelog @ONLY)
find_program(TOVRIN_GZIP gzip REQUIRED)
execute_process(COMMAND ${TOVRIN_GZIP} -9 -n -c ${TOVRIN_DEB_DOC_BUILD_DIR}/changelog
                OUTPUT_FILE ${TOVRIN_DEB_DOC_BUILD_DIR}/changelog.gz
                RESULT_VARIABLE TOVRIN_GZIP_RESULT)
if(NOT TOVRIN_GZIP_RESULT EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed: ${TOVRIN_GZIP_RESULT}")
endif()

foreach(component_and_package IN LISTS TOVRIN_DEB_PACKAGES)
  string(REPLACE "=" ";" component_and_package ${component_and_package})
  list(GET component_and_package 0 component)
  list(GET component_and_package 1 package)
  install(FILES ${TOVRIN_DEB_DOC_BUILD_DIR}/copyright ${TOVRIN_DEB_DOC_BUILD_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# The Python package's README, beside its copyright.
install(FILES ${PROJECT_SOURCE_DIR}/bindings/python/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TOVRIN_DEB_PYTHON}
        COMPONENT python EXCLUDE_FROM_ALL)
