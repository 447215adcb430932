# TOVRIN_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that an overrun anywhere fails the tests.
option(TOVRIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(TOVRIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
