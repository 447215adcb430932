# What a C or C++ program finds after an install: the CMake package
# (find_package(tovrin CONFIG) gives tovrin::tovrin) in lib/cmake/tovrin and
# tovrin.pc for pkg-config in lib/pkgconfig. Both follow a prefix chosen at
# install time (cmake --install --prefix P); the CMake package finds the
# install from its own place in it, so a moved tree works too.
include(CMakePackageConfigHelpers)

set(TOVRIN_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tovrin)
set(TOVRIN_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/package)

install(EXPORT tovrinTargets NAMESPACE tovrin:: FILE tovrinTargets.cmake
        DESTINATION ${TOVRIN_CMAKE_PACKAGE_DIR} COMPONENT package_config)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tovrinConfig.cmake.in
                              ${TOVRIN_PACKAGE_BUILD_DIR}/tovrinConfig.cmake
                              INSTALL_DESTINATION ${TOVRIN_CMAKE_PACKAGE_DIR})
# A new major version is a new SONAME: callers built against 1.x take any 1.y.
write_basic_package_version_file(${TOVRIN_PACKAGE_BUILD_DIR}/tovrinConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${TOVRIN_PACKAGE_BUILD_DIR}/tovrinConfig.cmake
              ${TOVRIN_PACKAGE_BUILD_DIR}/tovrinConfigVersion.cmake
        DESTINATION ${TOVRIN_CMAKE_PACKAGE_DIR} COMPONENT package_config)

# pkg-config: tovrin.pc names the prefix the install goes to, taken when
# installing (cmake --install --prefix P writes P), so that pkg-config drops
# the system folders of a system install (-I/usr/include) as it should.
macro(tovrin_pc_dir var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}")
  else()
    set(${var} "\${prefix}/${dir}")
  endif()
endmacro()
tovrin_pc_dir(TOVRIN_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
tovrin_pc_dir(TOVRIN_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
set(TOVRIN_PC_PREFIX "@TOVRIN_PC_PREFIX@")  # kept for the install step
configure_file(${CMAKE_CURRENT_LIST_DIR}/tovrin.pc.in ${TOVRIN_PACKAGE_BUILD_DIR}/tovrin.pc.in
               @ONLY)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(TOVRIN_PC_DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
else()
  set(TOVRIN_PC_DESTINATION "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
install(CODE "
  set(TOVRIN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(tovrin_pc \"\$ENV{DESTDIR}${TOVRIN_PC_DESTINATION}/tovrin.pc\")
  message(STATUS \"Installing: \${tovrin_pc}\")
  configure_file(\"${TOVRIN_PACKAGE_BUILD_DIR}/tovrin.pc.in\" \"\${tovrin_pc}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${tovrin_pc}\")
" COMPONENT package_config)
