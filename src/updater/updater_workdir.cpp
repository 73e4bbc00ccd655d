#include "updater/updater_workdir.hpp"

#include <sodium.h>

#include <fstream>

#include "updater/updater_paths.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

std::string randomSuffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return suffix;
}

}  // namespace

Result<fs::path> createWorkingFolder(const std::string& appName, const std::string& version) {
  using Answer = Result<fs::path>;
  if (sodium_init() < 0) return Answer::failure("libsodium ließ sich nicht starten.");
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) {
    return Answer::failure("Der Ordner für temporäre Dateien ist nicht auffindbar: " +
                           error.message());
  }
  // A name that exists already (even as a link) is never reused: it could be someone
  // else's, placed there to catch the package.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path folder =
        temporary / pathFromUtf8(appName + "-" + version + "-updater-" + randomSuffix());
    if (fs::create_directory(folder, error)) {
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
      if (error) {
        return Answer::failure("Der Arbeitsordner \"" + utf8Text(folder) +
                               "\" lässt sich nicht schützen: " + error.message());
      }
      return folder;
    }
    if (error) {
      return Answer::failure("Der Arbeitsordner \"" + utf8Text(folder) +
                             "\" lässt sich nicht anlegen: " + error.message());
    }
  }
  return Answer::failure("Es ließ sich kein freier Name für den Arbeitsordner finden.");
}

Status writeWholeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    return Status::failure("Die Datei \"" + utf8Text(path) + "\" lässt sich nicht schreiben.");
  }
  return success();
}

}  // namespace orvalen
