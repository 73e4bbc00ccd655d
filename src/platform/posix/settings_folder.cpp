/*
 * Works out where an application's settings and data belong, without creating anything. Both
 * functions prefer their XDG variable, then fall back to a fixed path below the home folder, and
 * report NotFound if no absolute home is known.
 */
#include "platform/settings_folder.hpp"

#include "platform/data_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvalen {
namespace {

// An unset and an empty variable both give an empty path, which isn't absolute, so callers need
// just the one test.
std::filesystem::path environmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// $HOME, else the home folder of the user database (HOME is missing in some service
// environments).
std::filesystem::path homeFolder() {
  // A relative HOME is passed over like a missing one, because the result would depend on the
  // working directory.
  if (std::filesystem::path home = environmentPath("HOME"); home.is_absolute()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    // Copies the text out of the buffer, which ends with this function.
    return std::filesystem::path(found->pw_dir);
  }
  return {};
}

}  // namespace

Result<std::filesystem::path> settingsFolder(std::string_view applicationIdentifier) {
  const std::filesystem::path name{std::string(applicationIdentifier)};
  // The XDG base directory rules say to ignore a relative XDG_CONFIG_HOME.
  if (std::filesystem::path config = environmentPath("XDG_CONFIG_HOME"); config.is_absolute()) {
    return config / name;
  }
  const std::filesystem::path home = homeFolder();
  // Catches the empty path from homeFolder as well as a relative entry in the user database.
  if (!home.is_absolute()) {
    return Result<std::filesystem::path>::failure(
        ErrorKind::NotFound,
        "Der Einstellungsordner ist unbekannt: weder XDG_CONFIG_HOME noch HOME ist gesetzt.");
  }
  return home / ".config" / name;
}

Result<std::filesystem::path> dataFolder(std::string_view applicationIdentifier) {
  const std::filesystem::path name{std::string(applicationIdentifier)};
  if (std::filesystem::path data = environmentPath("XDG_DATA_HOME"); data.is_absolute()) {
    return data / name;
  }
  const std::filesystem::path home = homeFolder();
  if (!home.is_absolute()) {
    return Result<std::filesystem::path>::failure(
        ErrorKind::NotFound,
        "Der Datenordner ist unbekannt: weder XDG_DATA_HOME noch HOME ist gesetzt.");
  }
  // For the home /home/anna and the name "x" this gives /home/anna/.local/share/x.
  return home / ".local" / "share" / name;
}

}  // namespace orvalen
