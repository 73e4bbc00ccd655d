/*
 * Turns an error code of the Credential Manager into a Failure with a German text. The kind is
 * what matters to callers: two codes become Unavailable and add a hint on how to have the token
 * remembered, while the rest become Io with the system's own message.
 */
#include "platform/win32/credential_failure.hpp"

#include <string>

#include "platform/win32/system_text.hpp"

namespace orvalen {
namespace {

constexpr const char* kHowToRemember =
    " Damit sich das Studio das Token merkt, muss die Anmeldeinformationsverwaltung für dieses "
    "Benutzerkonto Anmeldedaten speichern dürfen.";

// Ends the sentence, as in " (Fehler 5).", so the hint can follow directly.
std::string code(DWORD error) {
  return " (Fehler " + std::to_string(error) + ").";
}

}  // namespace

Failure credentialManagerFailure(DWORD error) {
  switch (error) {
    case ERROR_NO_SUCH_LOGON_SESSION:
      return {ErrorKind::Unavailable,
              "Die Anmeldeinformationsverwaltung von Windows nimmt für diese Anmeldung keine "
              "Anmeldedaten an" +
                  code(error) + kHowToRemember};
    case ERROR_ACCESS_DENIED:
      return {ErrorKind::Unavailable,
              "Die Anmeldeinformationsverwaltung von Windows verweigert das Speichern" +
                  code(error) + kHowToRemember};
    default: {
      std::string message = win32::systemMessage(error);
      // The full stop goes because the code in brackets still follows: "Text." becomes "Text
      // (Fehler 87)".
      if (!message.empty() && message.back() == '.') message.pop_back();
      return {ErrorKind::Io,
              "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: " + message +
                  " (Fehler " + std::to_string(error) + ")"};
    }
  }
}

}  // namespace orvalen
