# The review drafts file under kills: a writer saving drafts through the drafts service
# in a loop, killed at random moments by the test a couple of hundred times. Linux only.
if(NOT WIN32)
  set(DRAFTS_CRASH_DIR "${CMAKE_SOURCE_DIR}/tests/drafts_crash")

  add_executable(orvalen_drafts_writer "${DRAFTS_CRASH_DIR}/drafts_writer.cpp")
  target_link_libraries(orvalen_drafts_writer PRIVATE orvalen_drafts orvalen_testing)
  target_include_directories(orvalen_drafts_writer PRIVATE "${CMAKE_SOURCE_DIR}/src"
                             "${CMAKE_SOURCE_DIR}/tests")

  add_executable(orvalen_drafts_kill_tests "${DRAFTS_CRASH_DIR}/drafts_kill_test.cpp")
  target_link_libraries(orvalen_drafts_kill_tests PRIVATE orvalen_drafts orvalen_testing
                        GTest::gtest_main)
  target_include_directories(orvalen_drafts_kill_tests PRIVATE "${CMAKE_SOURCE_DIR}/src"
                             "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(orvalen_drafts_kill_tests PRIVATE
    DRAFTS_WRITER="$<TARGET_FILE:orvalen_drafts_writer>")
  add_dependencies(orvalen_drafts_kill_tests orvalen_drafts_writer)
  gtest_discover_tests(orvalen_drafts_kill_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 240)
endif()
