# The bash completion of the tool, written by the tool itself from its
# command table at build time (tovrin completion bash), installed where
# bash-completion looks for it: share/bash-completion/completions/tovrin.
#
# Script mode, for the build step: cmake -DTOOL=... -DOUTPUT=... -P this file.
if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(folder ${OUTPUT} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${TOOL} completion bash OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${TOOL} completion bash failed: ${status}")
  endif()
  return()
endif()

include_guard(GLOBAL)
include(GNUInstallDirs)

function(tovrin_bash_completion target)
  # A cross-built tool does not run here; Windows has no bash-completion.
  if(CMAKE_CROSSCOMPILING OR WIN32)
    return()
  endif()
  set(completion ${CMAKE_CURRENT_BINARY_DIR}/bash-completion/tovrin)
  add_custom_command(
    OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${target}> -DOUTPUT=${completion} -P
            ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${target} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Writing the bash completion of tovrin"
    VERBATIM)
  add_custom_target(${target}_bash_completion ALL DEPENDS ${completion})
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT tools)
endfunction()
