# Writes the source file that defines one executable's build settings
# (src/app/build_settings.hpp) from src/app/build_settings.cpp.in. Used at configure
# time for the shipped program and at build time for the test variant, whose key is
# made only then.
set(ORVALEN_BUILD_SETTINGS_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/../src/app/build_settings.cpp.in")

# `test_hooks` (true or false) lets the program honour --automation, ORVALEN_DEV and
# ORVALEN_TEST_FOREIGN_PAGES; only the test and development variant sets it.
function(orvalen_write_build_settings output version endpoint pubkey ca_file install_command
         test_hooks)
  if(test_hooks)
    set(SETTINGS_TEST_HOOKS true)
  else()
    set(SETTINGS_TEST_HOOKS false)
  endif()
  foreach(name version endpoint pubkey ca_file install_command)
    # Into a C++ string literal.
    string(REPLACE "\\" "\\\\" value "${${name}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(TOUPPER "${name}" upper)
    set(SETTINGS_${upper} "${value}")
  endforeach()
  configure_file("${ORVALEN_BUILD_SETTINGS_TEMPLATE}" "${output}" @ONLY)
endfunction()
