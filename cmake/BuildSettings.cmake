# Writes the source file that defines one executable's build settings
# (src/lib/build_settings.hpp) from src/lib/build_settings.cpp.in. Used at configure
# time for the shipped program and at build time for the test variant, whose key is
# made only then.
set(ORVALEN_BUILD_SETTINGS_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/../src/lib/build_settings.cpp.in")

function(orvalen_write_build_settings output version endpoint pubkey ca_file install_command)
  foreach(name version endpoint pubkey ca_file install_command)
    # Into a C++ string literal.
    string(REPLACE "\\" "\\\\" value "${${name}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(TOUPPER "${name}" upper)
    set(SETTINGS_${upper} "${value}")
  endforeach()
  configure_file("${ORVALEN_BUILD_SETTINGS_TEMPLATE}" "${output}" @ONLY)
endfunction()
