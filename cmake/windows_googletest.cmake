# GoogleTest for cross builds: there is no GoogleTest built for the target,
# so it is built here from the sources Debian's googletest package installs.
# Afterwards find_package(GTest) anywhere in the project takes these targets
# (GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main).
set(TOVRIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${TOVRIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${TOVRIN_GOOGLETEST_SOURCE} "
                      "(apt-get install googletest, or set TOVRIN_GOOGLETEST_SOURCE)")
endif()
if(NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TOVRIN_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # find_package looks in the redirects directory before anywhere else.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GoogleTest is built in this project (cmake/windows_googletest.cmake).\n")
endif()
