#include "settings/settings_store_path.hpp"

namespace orvalen {

Result<std::filesystem::path> storePathInSettingsFolder(const std::string& requested) {
  const auto refuse = [&](const char* why) {
    return Result<std::filesystem::path>::failure(ErrorKind::InvalidArgument,
                                                  "Der Pfad „" + requested + "“ " + why);
  };
  // From UTF-8 explicitly: a narrow string means the ANSI code page on Windows.
  const std::filesystem::path path =
      std::filesystem::path(std::u8string(requested.begin(), requested.end())).lexically_normal();
  // A root name alone ("C:x.json") is relative to a drive's current folder, not to ours.
  if (path.has_root_name() || path.has_root_directory()) {
    return refuse("ist absolut; erlaubt sind nur Dateien im Einstellungsordner.");
  }
  if (!path.empty() && *path.begin() == "..") {
    return refuse("liegt außerhalb des Einstellungsordners.");
  }
  if (!path.has_filename() || path == ".") return refuse("nennt keine Datei.");
  return path;
}

}  // namespace orvalen
