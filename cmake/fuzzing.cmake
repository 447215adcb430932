# TOVRIN_FUZZ: a build of the libFuzzer targets (tests/fuzz) and nothing
# else, every object under AddressSanitizer and UndefinedBehaviorSanitizer
# and instrumented for coverage. Needs clang:
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTOVRIN_FUZZ=ON
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TOVRIN_FUZZ needs clang's libFuzzer: configure a fresh build directory "
                      "with CC=clang CXX=clang++")
endif()

# The unit tests, the tool and the simulated meter have builds of their own.
set(TOVRIN_BUILD_TESTS OFF)
set(TOVRIN_BUILD_TOOLS OFF)

# Coverage for libFuzzer everywhere; each fuzz target links the fuzzer
# runtime itself (-fsanitize=fuzzer).
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
