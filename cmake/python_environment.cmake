# tovrin_python_environment(VAR): the environment a Python test runs in
# against the build tree: the driver, the simulated meter's two fronts, the
# package's source folder on PYTHONPATH, and under TOVRIN_SANITIZE the
# sanitizers' runtimes, which an interpreter that loads a sanitized library
# needs first (the interpreter's own allocations are no leaks of ours).
function(tovrin_python_environment var)
  set(environment
      "TOVRIN_LIBRARY=$<TARGET_SONAME_FILE:tovrin>"
      "TOVRIN_SIM_GPIB_LIBRARY=$<TARGET_FILE:tovrin_simgpib>"
      "TOVRIN_SIM_PROGRAM=$<TARGET_FILE:tovrin-sim>"
      "PYTHONPATH=${PROJECT_SOURCE_DIR}/bindings/python"
      "PYTHONDONTWRITEBYTECODE=1")
  if(TOVRIN_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                    OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND environment "LD_PRELOAD=${asan}:${ubsan}"
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  set(${var} "${environment}" PARENT_SCOPE)
endfunction()
