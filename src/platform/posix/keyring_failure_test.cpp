/*
 * Feeds keyringFailure a table of error domains and codes and checks the kind and the German text
 * that come back. No keyring or bus is contacted, since the function decides from its three
 * arguments alone. A last check looks for the setup advice in the text for a missing service.
 */
#include "platform/posix/keyring_failure.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <string>

namespace orvalen {
namespace {

// These two repeat the prefixes that keyring_failure.cpp keeps to itself, so a change of wording
// there has to be made here as well.
constexpr const char* kUnreachable = "Der Schlüsselbund des Systems ist nicht erreichbar: ";
constexpr const char* kRefused = "Der Schlüsselbund des Systems hat den Zugriff verweigert: ";

// The errors libsecret reports in the situations a user meets, as measured here: no
// session bus, a session bus without a Secret Service, a provider that fails to start,
// a locked keyring, a dismissed prompt.
TEST(KeyringFailure, TellsAMissingServiceFromARefusalAndAFailure) {
  // One error as libsecret would hand it over, with the expected outcome. `situation` only labels
  // a failed check.
  struct Case {
    const char* situation;
    GQuark domain;
    int code;
    bool sessionBus;
    ErrorKind fault;
    const char* start;  // what the German message begins with
  };
  const auto unavailable = ErrorKind::Unavailable;
  const auto refused = ErrorKind::Refused;
  const auto failed = ErrorKind::Io;
  const char* noService = "In dieser Sitzung läuft kein Schlüsselbund";
  // G_IO_ERROR_FAILED stands here twice, to show that `sessionBus` is judged before the domain:
  // with false it gives Unavailable, with true it passes on to the G_IO_ERROR codes, matches none
  // of them and gives Io. For G_SPAWN_EXIT_ERROR the code plays no part, so the 1 is just an
  // example. The G_FILE_ERROR row belongs to none of the domains handled and so reaches the final
  // fallback.
  const Case cases[] = {
      {"no name org.freedesktop.secrets and no .service file for it", G_DBUS_ERROR,
       G_DBUS_ERROR_SERVICE_UNKNOWN, true, unavailable, noService},
      {"the name has no owner", G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER, true, unavailable,
       noService},
      {"the provider's daemon exited at start", G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_CHILD_EXITED, true,
       unavailable, noService},
      {"the provider's program is missing", G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_EXEC_FAILED, true,
       unavailable, noService},
      {"the bus socket is gone", G_IO_ERROR, G_IO_ERROR_NOT_FOUND, true, unavailable, noService},
      {"the bus socket refuses", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true, unavailable,
       noService},
      {"no session bus, no display to start one", G_IO_ERROR, G_IO_ERROR_FAILED, false, unavailable,
       noService},
      {"dbus-launch failed", G_SPAWN_EXIT_ERROR, 1, true, unavailable, noService},
      {"a locked keyring left locked", SECRET_ERROR, SECRET_ERROR_IS_LOCKED, true, refused,
       kRefused},
      {"the unlock prompt dismissed", G_IO_ERROR, G_IO_ERROR_CANCELLED, true, refused, kRefused},
      {"the bus denies access", G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, true, refused, kRefused},
      {"no reply", G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, true, failed, kUnreachable},
      {"a timeout", G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT, true, failed, kUnreachable},
      {"an unknown method", G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, true, failed, kUnreachable},
      {"an answer libsecret does not understand", SECRET_ERROR, SECRET_ERROR_PROTOCOL, true, failed,
       kUnreachable},
      {"a missing default collection", SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT, true, failed,
       kUnreachable},
      {"a generic failure on a working bus", G_IO_ERROR, G_IO_ERROR_FAILED, true, failed,
       kUnreachable},
      {"an error of another domain", G_FILE_ERROR, G_FILE_ERROR_NOENT, true, failed, kUnreachable},
  };
  for (const Case& c : cases) {
    // Adds the situation to the output of each check below, which would otherwise not tell which
    // row failed.
    SCOPED_TRACE(c.situation);
    const Failure failure = keyringFailure(c.domain, c.code, c.sessionBus);
    EXPECT_EQ(failure.kind, c.fault);
    // The start tells apart what the kind alone does not: that the text was built with the prefix
    // belonging to that kind.
    EXPECT_TRUE(failure.message.starts_with(c.start)) << failure.message;
    // A whole German sentence, never the wording of D-Bus.
    EXPECT_TRUE(failure.message.ends_with(".")) << failure.message;
    EXPECT_EQ(failure.message.find("org.freedesktop"), std::string::npos);
  }
  // The missing service's text says how to get the token remembered.
  EXPECT_NE(keyringFailure(G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, true)
                .message.find("GNOME Keyring einrichten (Paket gnome-keyring)"),
            std::string::npos);
}

}  // namespace
}  // namespace orvalen
