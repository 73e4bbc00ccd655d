/*
 * Makes the randomly named folder an update is placed in, and reads, writes and renames files for
 * the updater. Filesystem errors are collected in an error_code or in the stream's state and come
 * back as a Result or Status whose text names the path. The functions share no state.
 */
#include "updater/updater_workdir.hpp"

#include <array>
#include <fstream>

#include "platform/secure_random.hpp"
#include "updater/updater_paths.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

// Draws eight bytes a round and keeps the usable ones; a round may yield fewer than six, hence the
// loop. Byte 247 gives 247 % 62 = 61, the '9', while 250 is skipped: bytes 248 to 255 would
// otherwise favour the first eight letters.
Result<std::string> randomSuffix() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Bytes from 248 up are drawn again: 248 is the largest multiple of 62 below 256,
  // so that every character is equally likely.
  constexpr std::uint8_t kLimit = 256 / kAlphabet.size() * kAlphabet.size();
  std::string suffix;
  while (suffix.size() < 6) {
    std::array<std::uint8_t, 8> bytes{};
    ORVALEN_TRY(secureRandomBytes(bytes));
    for (const std::uint8_t byte : bytes) {
      if (byte < kLimit && suffix.size() < 6) suffix += kAlphabet[byte % kAlphabet.size()];
    }
  }
  return suffix;
}

}  // namespace

Result<fs::path> createWorkingFolder(const std::string& appName, const std::string& version) {
  using Answer = Result<fs::path>;
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) {
    return Answer::failure(
        ErrorKind::Io, "Der Ordner für temporäre Dateien ist nicht auffindbar: " + error.message());
  }
  // A name that exists already (even as a link) is never reused: it could be someone
  // else's, placed there to catch the package.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string suffix = ORVALEN_TRY(randomSuffix());
    const fs::path folder =
        temporary / pathFromUtf8(appName + "-" + version + "-updater-" + suffix);
    // For a directory that exists already this returns false without setting an error, so the loop
    // goes on with a new suffix; a real error ends it at once.
    if (fs::create_directory(folder, error)) {
      // A new folder gets the system's default permissions, so it is narrowed to its owner before
      // the path is handed out and anything is written there.
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
      if (error) {
        return Answer::failure(ErrorKind::Io,
                               "Der Arbeitsordner \"" + utf8Text(folder) +
                                   "\" lässt sich nicht schützen: " + error.message());
      }
      return folder;
    }
    if (error) {
      return Answer::failure(ErrorKind::Io, "Der Arbeitsordner \"" + utf8Text(folder) +
                                                "\" lässt sich nicht anlegen: " + error.message());
    }
  }
  return Answer::failure(ErrorKind::Io,
                         "Es ließ sich kein freier Name für den Arbeitsordner finden.");
}

// Content already at the path is truncated. The close belongs to the check because buffered bytes
// may be written only then, and a full disk would otherwise go unnoticed.
Status writeWholeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    return Status::failure(ErrorKind::Io,
                           "Die Datei \"" + utf8Text(path) + "\" lässt sich nicht schreiben.");
  }
  return success();
}

Result<std::string> readFileStart(const fs::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  if (in) in.read(bytes.data(), static_cast<std::streamsize>(count));
  // Reaching the end early sets failbit as well as eofbit, but is no error here. With count 16 and
  // a file of 5 bytes, gcount is 5 and the string shrinks to that; a file that did not open has no
  // eofbit and fails.
  if (!in && !in.eof()) {
    return Result<std::string>::failure(ErrorKind::Io,
                                        "Die Datei \"" + utf8Text(path) + "\" ist nicht lesbar.");
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

Result<std::string> readWholeFile(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  // On error the size is not usable, so the buffer stays empty. If the file shrinks after it was
  // measured, the read falls short and fails instead of returning a tail of zero bytes.
  std::string bytes(error ? 0 : static_cast<std::size_t>(size), '\0');
  if (in) in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (error || !in) {
    return Result<std::string>::failure(ErrorKind::Io,
                                        "Die Datei \"" + utf8Text(path) + "\" ist nicht lesbar.");
  }
  return bytes;
}

Status renameFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  // An existing file at the target name is replaced.
  fs::rename(from, to, error);
  if (error) {
    return Status::failure(ErrorKind::Io, "Die Datei \"" + utf8Text(from) +
                                              "\" lässt sich nicht umbenennen: " + error.message());
  }
  return success();
}

}  // namespace orvalen
