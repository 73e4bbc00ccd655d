/*
 * Keeps one random token in a file of the data folder and returns it with a flag telling whether
 * this call made it. A missing file leads to a new token, which is published under the final name
 * by a hard link. If another process publishes first, the link fails, the new token is dropped and
 * the existing file is read instead.
 */
#include "app/token_store.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "sys/private_files.hpp"
#include "sys/unique_fd.hpp"
#include "text/blocks.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kTokenBytes = 20;

std::string randomToken() {
  if (sodium_init() < 0) throw std::runtime_error("Der Zufallsgenerator ist nicht verfügbar.");
  std::array<unsigned char, kTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Two digits per byte plus the closing zero that sodium_bin2hex writes; the returned string
  // leaves that zero out.
  std::array<char, kTokenBytes * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return std::string(hex.data(), kTokenBytes * 2);
}

std::string readToken(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::string token = trimBlanks(line);
  // An empty file also sets the end-of-file flag and goes on to the message about a missing token;
  // a file that could not be opened stops here.
  if (!in && !in.eof())
    throw std::runtime_error("Die Token-Datei " + file.string() + " ist nicht lesbar.");
  if (token.empty()) {
    throw std::runtime_error("Die Token-Datei " + file.string() +
                             " enthält keinen Token; nach dem Löschen entsteht ein neuer.");
  }
  return token;
}

// Writes the token to a private temporary file and links it into place: the token
// file appears whole or not at all, and an existing one is never replaced.
bool publishToken(const std::filesystem::path& file, const std::string& token) {
  std::string pattern = file.string() + ".neu-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp overwrites the six X in place, hence the writable copy. The temporary file lies
  // beside the target because a hard link cannot cross file systems.
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.valid())
    throw std::runtime_error("Die Token-Datei " + file.string() + " ist nicht anlegbar.");
  const std::string line = token + "\n";
  // Synced before linking, so that the final name is not given to contents that may not have
  // reached the disk.
  const bool written =
      ::write(fd.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
      ::fsync(fd.get()) == 0;
  fd.reset();
  const bool linked = written && ::link(name.data(), file.c_str()) == 0;
  // Saved at once, because unlink may overwrite errno.
  const int link_error = errno;
  ::unlink(name.data());
  // EEXIST is no failure: it returns false, and the caller reads the token already there.
  if (!written || (!linked && link_error != EEXIST)) {
    throw std::runtime_error("Die Token-Datei " + file.string() + " ist nicht schreibbar.");
  }
  return linked;
}

}  // namespace

StoredToken loadOrCreateToken(const std::filesystem::path& data_dir) {
  makePrivateDir(data_dir);
  const std::filesystem::path file = data_dir / kTokenFileName;
  if (!std::filesystem::exists(file)) {
    const std::string token = randomToken();
    if (publishToken(file, token)) return {token, true};
  }
  narrowToPrivate(file);
  return {readToken(file), false};
}

}  // namespace sorterra
