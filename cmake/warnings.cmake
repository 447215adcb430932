# Warnings on everywhere; TOVRIN_WERROR (on in CI) makes them errors.
option(TOVRIN_WERROR "Treat warnings as errors" OFF)

function(tovrin_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
                                             -Wno-sign-conversion)
    if(TOVRIN_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
