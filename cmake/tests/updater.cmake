# The updater's tests talk to a real HTTPS server on the loopback interface (cpp-httplib
# with OpenSSL, run inside the test process) whose certificates the fixture makes with
# the openssl command-line tool.
pkg_check_modules(UPDATER_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
target_link_libraries(orvalen_tests PRIVATE PkgConfig::UPDATER_TEST_HTTPLIB OpenSSL::SSL
                      OpenSSL::Crypto)
