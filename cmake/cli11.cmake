# CLI11, the command-line parser of tovrin and tovrin-sim. It is header-only:
# a cross build takes the host's headers, copied to a folder of their own
# so that the target compiler never sees the rest of the host's includes.
if(TARGET CLI11::CLI11)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 CONFIG REQUIRED)
  return()
endif()
find_path(TOVRIN_CLI11_HOST_INCLUDE CLI/CLI.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT TOVRIN_CLI11_HOST_INCLUDE)
  message(FATAL_ERROR "No CLI11 headers on the build machine (apt-get install libcli11-dev)")
endif()
set(TOVRIN_CLI11_INCLUDE ${PROJECT_BINARY_DIR}/cli11-include)
file(COPY ${TOVRIN_CLI11_HOST_INCLUDE}/CLI DESTINATION ${TOVRIN_CLI11_INCLUDE})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${TOVRIN_CLI11_INCLUDE})
