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
    ErrorKind fault;
    const char* start;
  };
  const Case cases[] = {
      {ERROR_NO_SUCH_LOGON_SESSION, ErrorKind::Unavailable,
       "Die Anmeldeinformationsverwaltung von Windows nimmt für diese Anmeldung keine"},
      {ERROR_ACCESS_DENIED, ErrorKind::Unavailable,
       "Die Anmeldeinformationsverwaltung von Windows verweigert das Speichern"},
      {ERROR_INVALID_PARAMETER, ErrorKind::Io,
       "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: "},
      {ERROR_BAD_USERNAME, ErrorKind::Io,
       "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Failure failure = credentialManagerFailure(c.error);
    EXPECT_EQ(failure.kind, c.fault);
    EXPECT_TRUE(failure.message.starts_with(c.start)) << failure.message;
    EXPECT_NE(failure.message.find("(Fehler " + std::to_string(c.error) + ")"), std::string::npos)
        << failure.message;
    if (c.fault == ErrorKind::Unavailable) {
      EXPECT_NE(failure.message.find("Damit sich das Studio das Token merkt"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace orvalen
