#include "platform/win32/credential_failure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvalen {
namespace {

// A Credential Manager that takes no credentials for this logon lets the run go on with
// the token in memory; any other error is reported as before.
TEST(CredentialManagerFailure, LetsTheRunGoOnOnlyWhenNoCredentialsAreTaken) {
  struct Case {
    DWORD error;
    SecretStoreFault fault;
    const char* start;
  };
  const Case cases[] = {
      {ERROR_NO_SUCH_LOGON_SESSION, SecretStoreFault::Unavailable,
       "Die Anmeldeinformationsverwaltung von Windows nimmt für diese Anmeldung keine"},
      {ERROR_ACCESS_DENIED, SecretStoreFault::Unavailable,
       "Die Anmeldeinformationsverwaltung von Windows verweigert das Speichern"},
      {ERROR_INVALID_PARAMETER, SecretStoreFault::Failed,
       "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: "},
      {ERROR_BAD_USERNAME, SecretStoreFault::Failed,
       "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const SecretStoreFailure failure = credentialManagerFailure(c.error);
    EXPECT_EQ(failure.fault, c.fault);
    EXPECT_TRUE(failure.message.starts_with(c.start)) << failure.message;
    EXPECT_NE(failure.message.find("(Fehler " + std::to_string(c.error) + ")"), std::string::npos)
        << failure.message;
    if (c.fault == SecretStoreFault::Unavailable) {
      EXPECT_NE(failure.message.find("Damit sich das Studio das Token merkt"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace orvalen
