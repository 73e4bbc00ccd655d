# The store's and the tunnel's own tests once more, in one executable of their own, for
# the ThreadSanitizer build (scripts/run-sanitized-tests tsan): that build compiles
# only these instead of every test. The tunnel suite against sshd and the settings
# kill suite are executables of their own already.
if(ORVALEN_SANITIZE MATCHES "thread")
  file(GLOB THREAD_TEST_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/core/background_worker_test.cpp"
    "${CMAKE_SOURCE_DIR}/src/settings/*store*_test.cpp"
    "${CMAKE_SOURCE_DIR}/src/tunnel/*_test.cpp")
  add_executable(orvalen_thread_tests ${THREAD_TEST_SOURCES})
  target_link_libraries(orvalen_thread_tests PRIVATE orvalen_settings orvalen_tunnel orvalen_testing
                        GTest::gtest_main GTest::gmock)
  target_include_directories(orvalen_thread_tests PRIVATE "${CMAKE_SOURCE_DIR}/src")
  gtest_discover_tests(orvalen_thread_tests TEST_PREFIX "threads." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endif()
