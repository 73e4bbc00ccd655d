# Runs orvalen-studio.exe (PROGRAM) under Wine (RUNNER) where no WebView2 runtime is
# installed: it must end with status 101 and say why on standard error.
execute_process(COMMAND "${RUNNER}" "${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
string(REPLACE "\r" "" err "${err}")
set(expected "error while running Orvalen Studio: the Microsoft Edge WebView2 Runtime is not installed \\(0x8[0-9A-F]+\\)\n")
if(NOT status EQUAL 101 OR NOT err MATCHES "${expected}")
  message(FATAL_ERROR "expected status 101 and the runtime line, got status ${status}, "
                      "standard error:\n${err}")
endif()
