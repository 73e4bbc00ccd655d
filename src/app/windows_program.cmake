# orvalen-studio.exe: the start sequence on the WebView2 window shell, as a GUI program
# (no console window) with its runtime linked in, its resources, and the WebView2
# loader beside it. It starts at wmain (-municode): the arguments arrive in UTF-16.
# Linked without symbols (-s): this is the file the installers ship.
add_executable(orvalen-studio WIN32 "${ORVALEN_SRC}/app/main.cpp"
  "${GENERATED_DIR}/orvalen-studio.rc")
target_link_libraries(orvalen-studio PRIVATE orvalen_app_start orvalen_page_table
                      orvalen_release_settings)
target_link_options(orvalen-studio PRIVATE -municode -s)
set_target_properties(orvalen-studio PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
add_custom_command(TARGET orvalen-studio POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ORVALEN_WEBVIEW2_LOADER_DLL}"
          "$<TARGET_FILE_DIR:orvalen-studio>")

# orvalen-studio-test.exe: the same program as Linux's test variant, for the window
# suite only (no installer takes it): its updater points at a server on this machine
# with a CA and a signing key that the build makes for tests (build-windows/update-test),
# and it honours the test switches. Its port is fixed by the build, as on Linux, but
# apart from Linux's so that both suites may run at once.
set(ORVALEN_WINDOWS_TEST_UPDATE_PORT 18453)
set(UPDATE_TEST_DIR "${CMAKE_BINARY_DIR}/update-test")
add_custom_command(
  OUTPUT "${GENERATED_DIR}/build_settings_test.cpp"
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${UPDATE_TEST_DIR} -DPROGRAM_FOLDER=Z:${UPDATE_TEST_DIR}
          -DOUTPUT=${GENERATED_DIR}/build_settings_test.cpp -DVERSION=${PROJECT_VERSION}
          -DPORT=${ORVALEN_WINDOWS_TEST_UPDATE_PORT} "-DINSTALL_COMMAND=${ORVALEN_INSTALL_COMMAND}"
          -P ${CMAKE_SOURCE_DIR}/cmake/MakeUpdateTestSettings.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/MakeUpdateTestSettings.cmake
          ${CMAKE_SOURCE_DIR}/cmake/BuildSettings.cmake
          ${ORVALEN_SRC}/app/build_settings.cpp.in
  COMMENT "Making the Windows test variant's update key, CA and settings"
  VERBATIM)
add_executable(orvalen-studio-test WIN32 "${ORVALEN_SRC}/app/main.cpp"
  "${GENERATED_DIR}/orvalen-studio.rc" "${GENERATED_DIR}/build_settings_test.cpp")
target_link_libraries(orvalen-studio-test PRIVATE orvalen_app_start orvalen_page_table)
target_link_options(orvalen-studio-test PRIVATE -municode -s)
set_target_properties(orvalen-studio-test PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# Without a WebView2 runtime (none is installed under Wine) the program ends with
# status 101 and its line on standard error, the message box suppressed.
add_test(NAME windows_program_without_webview2
  COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:orvalen-studio>"
          "-DRUNNER=${CMAKE_SOURCE_DIR}/scripts/run-under-wine"
          -P "${CMAKE_SOURCE_DIR}/tests/windows/program-without-webview2.cmake")
set_tests_properties(windows_program_without_webview2 PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;ORVALEN_NO_MESSAGE_BOXES=1"
  TIMEOUT 300)
