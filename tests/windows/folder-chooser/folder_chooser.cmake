# The Windows folder chooser under Wine with a display of its own (run).
add_executable(orvalen_folder_chooser_tests "${CMAKE_CURRENT_LIST_DIR}/folder_chooser_test.cpp")
target_include_directories(orvalen_folder_chooser_tests PRIVATE "${ORVALEN_SRC}")
target_link_libraries(orvalen_folder_chooser_tests PRIVATE orvalen_platform orvalen_testing GTest::gtest_main
                      ole32)
set_target_properties(orvalen_folder_chooser_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
add_test(NAME windows_folder_chooser
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run" "${CMAKE_BINARY_DIR}")
set_tests_properties(windows_folder_chooser PROPERTIES TIMEOUT 300)
