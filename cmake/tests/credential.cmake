# The credential service with no Secret Service to reach: the session bus address leads
# nowhere. The tests of this suite skip themselves anywhere else, so a skip here, or a
# filter that matches nothing, means the entry tested nothing and fails.
add_test(NAME credential_without_secret_service
         COMMAND orvalen_tests --gtest_filter=CredentialWithoutSecretService.*)
set_tests_properties(credential_without_secret_service PROPERTIES
  ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"
  FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  PASSED  \\] 0 tests"
  TIMEOUT 120)
