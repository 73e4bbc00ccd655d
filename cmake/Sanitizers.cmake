# Instrumented builds for hardening, never for shipping. ORVALEN_SANITIZE names the
# sanitizers of every target ("address,undefined" or "thread"); ORVALEN_FUZZ adds
# libFuzzer's coverage instrumentation under AddressSanitizer and
# UndefinedBehaviorSanitizer and builds the fuzz targets in fuzz/ (clang only).
set(ORVALEN_SANITIZE "" CACHE STRING
    "Sanitizers for every target, e.g. address,undefined or thread; empty for none")
option(ORVALEN_FUZZ "Build the fuzz targets (clang, libFuzzer, ASan, UBSan)" OFF)

if(ORVALEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVALEN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(ORVALEN_SANITIZE "address,undefined")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(ORVALEN_SANITIZE)
  # Half the build time of -O2 -g, line numbers in every report, assertions kept.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1")
  # A finding stops the program, so no report can scroll by in a passing run.
  add_compile_options(-fsanitize=${ORVALEN_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVALEN_SANITIZE})
endif()
