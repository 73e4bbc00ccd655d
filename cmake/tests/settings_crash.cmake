# The settings file under kills: a writer saving studio.json through the settings-store
# service in a loop, killed at random moments by the test a few hundred times. Linux only.
if(NOT WIN32)
  set(SETTINGS_CRASH_DIR "${CMAKE_SOURCE_DIR}/tests/settings_crash")

  add_library(orvalen_crash_record STATIC "${SETTINGS_CRASH_DIR}/crash_record.cpp")
  target_link_libraries(orvalen_crash_record PUBLIC orvalen_settings orvalen_testing)
  target_include_directories(orvalen_crash_record PUBLIC "${CMAKE_SOURCE_DIR}/src")

  add_executable(orvalen_settings_writer "${SETTINGS_CRASH_DIR}/settings_writer.cpp")
  target_link_libraries(orvalen_settings_writer PRIVATE orvalen_crash_record)
target_include_directories(orvalen_settings_writer PRIVATE "${CMAKE_SOURCE_DIR}/tests")

  add_executable(orvalen_settings_kill_tests "${SETTINGS_CRASH_DIR}/settings_kill_test.cpp")
  target_link_libraries(orvalen_settings_kill_tests PRIVATE orvalen_crash_record GTest::gtest_main)
  target_include_directories(orvalen_settings_kill_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(orvalen_settings_kill_tests PRIVATE
    SETTINGS_WRITER="$<TARGET_FILE:orvalen_settings_writer>")
  add_dependencies(orvalen_settings_kill_tests orvalen_settings_writer)
  gtest_discover_tests(orvalen_settings_kill_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180)
endif()
