# TOVRIN_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that an overrun anywhere fails the tests.
option(TOVRIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(TOVRIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# TOVRIN_TSAN builds everything with ThreadSanitizer; the test script builds
# only the end-to-end tests in it and runs the ones that call from threads.
option(TOVRIN_TSAN "Build with ThreadSanitizer" OFF)

if(TOVRIN_TSAN)
  if(TOVRIN_SANITIZE)
    message(FATAL_ERROR "TOVRIN_TSAN and TOVRIN_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
