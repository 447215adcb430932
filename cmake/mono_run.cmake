# TOVRIN_MONO_RUN: the command line that runs a Mono program in the suite.
# Mono itself is not instrumented: with the sanitizers, their runtimes are
# preloaded so that the driver and the simulated meter can load, and an
# overrun of a marshalled buffer is reported where the library writes it.
# Mono's runtime leaks at exit and handles SIGSEGV itself. The program finds
# its libraries beside itself or through its dllmap, never LD_LIBRARY_PATH.
find_program(TOVRIN_MONO mono)
set(TOVRIN_MONO_RUN env -u LD_LIBRARY_PATH)
if(TOVRIN_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND TOVRIN_MONO_RUN LD_PRELOAD=${asan_runtime}:${ubsan_runtime}
       ASAN_OPTIONS=detect_leaks=0:handle_segv=0:abort_on_error=1)
endif()
list(APPEND TOVRIN_MONO_RUN ${TOVRIN_MONO})
