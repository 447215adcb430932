# Shared part of the mingw-w64 toolchain files: set TOVRIN_MINGW_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR, then include this file.
#
# The -posix compilers: with the win32 thread model GoogleTest does not build
# (no std::mutex). Everything links statically, so that tovrin.dll and the
# test programs need no MinGW runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${TOVRIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVRIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVRIN_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${TOVRIN_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(TOVRIN_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${TOVRIN_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${TOVRIN_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${TOVRIN_MINGW_STATIC_RUNTIME}")

# Test programs run under Wine (tests/windows/wine-run.sh needs a booted
# WINEPREFIX; scripts/test-windows.sh makes one).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh)
# Test discovery runs the program too: at test time, under the emulator,
# rather than at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
