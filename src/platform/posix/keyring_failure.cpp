#include "platform/posix/keyring_failure.hpp"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace orvalen {
namespace {

constexpr const char* kUnreachable = "Der Schlüsselbund des Systems ist nicht erreichbar: ";
constexpr const char* kRefused = "Der Schlüsselbund des Systems hat den Zugriff verweigert: ";

// Shown as the reason of the notice that the token is kept for this run only, with what
// makes the program remember it.
Failure unavailable() {
  return {ErrorKind::Unavailable,
          "In dieser Sitzung läuft kein Schlüsselbund (Secret Service). Damit sich das Studio das "
          "Token merkt, einen Secret Service wie GNOME Keyring einrichten (Paket gnome-keyring)."};
}

Failure refused(const char* reason) {
  return {ErrorKind::Refused, kRefused + std::string(reason)};
}

Failure failed(const char* reason) {
  return {ErrorKind::Io, kUnreachable + std::string(reason)};
}

Failure dbusFailure(int code) {
  switch (code) {
    // Nobody owns org.freedesktop.secrets and no installed service starts it, or the
    // one that should failed to start.
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return unavailable();
    case G_DBUS_ERROR_ACCESS_DENIED:
    case G_DBUS_ERROR_AUTH_FAILED:
      return refused("Das Programm darf ihn nicht benutzen.");
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
      return failed("Er antwortet nicht.");
    default:
      return failed("Er hat die Anfrage nicht ausgeführt.");
  }
}

Failure secretFailure(int code) {
  switch (code) {
    case SECRET_ERROR_IS_LOCKED:
      return refused("Er ist gesperrt und wurde nicht entsperrt.");
    case SECRET_ERROR_NO_SUCH_OBJECT:
      return failed("Er kennt den Schlüsselbund nicht, der das Token aufnehmen soll.");
    default:
      return failed("Er hat unverständlich geantwortet.");
  }
}

Failure ioFailure(int code) {
  switch (code) {
    // The bus socket that the session names is gone.
    case G_IO_ERROR_NOT_FOUND:
    case G_IO_ERROR_CONNECTION_REFUSED:
      return unavailable();
    // The unlock prompt was dismissed.
    case G_IO_ERROR_CANCELLED:
      return refused("Die Freigabe wurde abgebrochen.");
    case G_IO_ERROR_TIMED_OUT:
      return failed("Er antwortet nicht.");
    default:
      return failed("Die Verbindung zu ihm ist gescheitert.");
  }
}

}  // namespace

Failure keyringFailure(GQuark domain, int code, bool sessionBus) {
  if (!sessionBus) return unavailable();
  if (domain == G_DBUS_ERROR) return dbusFailure(code);
  if (domain == SECRET_ERROR) return secretFailure(code);
  if (domain == G_IO_ERROR) return ioFailure(code);
  // Starting a bus on demand (dbus-launch) failed.
  if (domain == G_SPAWN_ERROR || domain == G_SPAWN_EXIT_ERROR) return unavailable();
  return failed("Er hat einen unbekannten Fehler gemeldet.");
}

}  // namespace orvalen
