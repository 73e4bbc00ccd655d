# The tunnel suite: the tunnel commands running the real ssh client against a private
# sshd on a loopback port, and the POSIX child process beneath them. Linux only.
if(NOT WIN32)
  set(TUNNEL_TEST_DIR "${CMAKE_SOURCE_DIR}/tests/tunnel")

  # Stands in for a host that opens a tunnel and exits.
  add_executable(orvalen_open_tunnel_and_exit "${TUNNEL_TEST_DIR}/open_tunnel_and_exit.cpp")
  target_link_libraries(orvalen_open_tunnel_and_exit PRIVATE orvalen_tunnel orvalen_testing)
  target_include_directories(orvalen_open_tunnel_and_exit PRIVATE "${CMAKE_SOURCE_DIR}/src")

  add_executable(orvalen_tunnel_tests
    "${TUNNEL_TEST_DIR}/child_process_test.cpp"
    "${TUNNEL_TEST_DIR}/tunnel_sshd_test.cpp"
    "${TUNNEL_TEST_DIR}/network.cpp"
    "${TUNNEL_TEST_DIR}/processes.cpp"
    "${TUNNEL_TEST_DIR}/ssh_server.cpp"
    "${TUNNEL_TEST_DIR}/temp_dir.cpp")
  target_link_libraries(orvalen_tunnel_tests PRIVATE orvalen_tunnel orvalen_testing GTest::gtest_main)
  target_include_directories(orvalen_tunnel_tests PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_compile_definitions(orvalen_tunnel_tests PRIVATE
    OPEN_TUNNEL_AND_EXIT="$<TARGET_FILE:orvalen_open_tunnel_and_exit>")
  add_dependencies(orvalen_tunnel_tests orvalen_open_tunnel_and_exit)
  # The development backend answers through a real forward. A build of this suite
  # alone (the ThreadSanitizer one) borrows it from another build.
  set(ORVALEN_TUNNEL_TEST_BACKEND "${CMAKE_BINARY_DIR}/sorterra-dev" CACHE FILEPATH
      "The sorterra-dev binary that the tunnel suite reaches through a forward")
  target_compile_definitions(orvalen_tunnel_tests PRIVATE
    SORTERRA_DEV_BINARY="${ORVALEN_TUNNEL_TEST_BACKEND}")
  # Each case starts its own sshd on a port it picked as free; running them one at a
  # time keeps two cases from picking the same one.
  gtest_discover_tests(orvalen_tunnel_tests DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 RESOURCE_LOCK orvalen_loopback_ports)
endif()
