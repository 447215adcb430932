# The driver's one version number, VERSION of project(), carried into the
# library through a configured header (<build>/generated/tovrin_version.h)
# and, on Windows, into the DLL's VERSIONINFO resource:
#
#   include(${PROJECT_SOURCE_DIR}/cmake/tovrin_version.cmake)
#   tovrin_use_version(objects_target)        # may include "tovrin_version.h"
#   tovrin_add_version_info(dll_target)       # Windows only: VERSIONINFO
set(TOVRIN_VERSION_DIR ${PROJECT_BINARY_DIR}/generated)
# A version given as 1.2 has no patch number; the resource needs all three.
foreach(part MAJOR MINOR PATCH)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(TOVRIN_VERSION_${part} 0)
  else()
    set(TOVRIN_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tovrin_version.h.in
               ${TOVRIN_VERSION_DIR}/tovrin_version.h @ONLY)
if(WIN32)
  # At file scope, in the directory of the DLL target.
  enable_language(RC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/tovrin_version_info.rc.in
                 ${TOVRIN_VERSION_DIR}/tovrin_version_info.rc @ONLY)
endif()

function(tovrin_use_version target)
  target_include_directories(${target} PRIVATE ${TOVRIN_VERSION_DIR})
endfunction()

function(tovrin_add_version_info target)
  if(WIN32)
    target_sources(${target} PRIVATE ${TOVRIN_VERSION_DIR}/tovrin_version_info.rc)
  endif()
endfunction()
