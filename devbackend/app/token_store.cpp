/*
 * Keeps one random token in a file that several processes may try to create at the same moment.
 * loadOrCreateToken makes a token and offers it through publishToken, where a hard link decides
 * who was first. The winner returns its own token; a loser drops its own and reads the file like
 * any later start.
 */
#include "app/token_store.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <vector>

#include "sys/private_files.hpp"
#include "sys/unique_fd.hpp"
#include "text/blocks.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Result;

constexpr std::size_t kTokenBytes = 20;

Result<std::string> randomToken() {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) {
    return Result<std::string>::failure(ErrorKind::Unavailable,
                                        "Der Zufallsgenerator ist nicht verfügbar.");
  }
  std::array<unsigned char, kTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // One char more than the digits, since sodium_bin2hex also writes a closing NUL.
  std::array<char, kTokenBytes * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return std::string(hex.data(), kTokenBytes * 2);
}

Result<std::string> readToken(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::string token = trimBlanks(line);
  // A last line without a newline, or an empty file, ends at eof and passes on to the check for an
  // empty token. A file that did not open fails without eof and is reported here.
  if (!in && !in.eof()) {
    return Result<std::string>::failure(ErrorKind::Io,
                                        "Die Token-Datei " + file.string() + " ist nicht lesbar.");
  }
  if (token.empty()) {
    return Result<std::string>::failure(
        ErrorKind::InvalidData, "Die Token-Datei " + file.string() +
                                    " enthält keinen Token; nach dem Löschen entsteht ein neuer.");
  }
  return token;
}

// Writes the token to a private temporary file and links it into place: the token
// file appears whole or not at all, and an existing one is never replaced: false when
// another process was first.
Result<bool> publishToken(const std::filesystem::path& file, const std::string& token) {
  // The temporary name lies beside the target because a hard link cannot cross file systems.
  std::string pattern = file.string() + ".neu-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp replaces the X's in the buffer, hence the writable, NUL-terminated copy, and creates
  // the file with mode 0600.
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.valid()) {
    return Result<bool>::failure(ErrorKind::Io,
                                 "Die Token-Datei " + file.string() + " ist nicht anlegbar.");
  }
  const std::string line = token + "\n";
  // The fsync comes before the link, so the final name is not given to content that has yet to
  // reach the disk.
  const bool written =
      ::write(fd.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
      ::fsync(fd.get()) == 0;
  fd.reset();
  const bool linked = written && ::link(name.data(), file.c_str()) == 0;
  // Saved at once, because the unlink below may change errno.
  const int link_error = errno;
  ::unlink(name.data());
  if (!written || (!linked && link_error != EEXIST)) {
    return Result<bool>::failure(ErrorKind::Io,
                                 "Die Token-Datei " + file.string() + " ist nicht schreibbar.");
  }
  return linked;
}

}  // namespace

Result<StoredToken> loadOrCreateToken(const std::filesystem::path& data_dir) {
  ORVALEN_TRY(makePrivateDir(data_dir));
  const std::filesystem::path file = data_dir / kTokenFileName;
  std::error_code error;
  // Only a shortcut: a file that appears after this check is still caught by the link in
  // publishToken.
  if (!std::filesystem::exists(file, error)) {
    const std::string token = ORVALEN_TRY(randomToken());
    if (ORVALEN_TRY(publishToken(file, token))) return StoredToken{token, true};
  }
  ORVALEN_TRY(narrowToPrivate(file));
  return StoredToken{ORVALEN_TRY(readToken(file)), false};
}

}  // namespace sorterra
