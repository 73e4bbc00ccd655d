/*
 * Reads and replaces single files, and goes ahead only when the folder, the folders above it and
 * the file's own entry pass checks of type, owner and mode. Reading and replacing start alike: the
 * path is made absolute, openFolder checks and opens the folder, and existingFile judges the
 * entry. After that the file is reached by its name relative to the open folder descriptor, so
 * renaming the folder meanwhile can't lead the work elsewhere. A replacement goes to a temporary
 * file in the same folder, which is renamed over the old one last. Failed checks yield
 * ErrorKind::Refused with a German text for the user, failed system calls mostly ErrorKind::Io.
 */
#include "platform/private_file.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/secure_random.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// Sole owner of a file descriptor; -1 stands for none, so a moved-from or closed object closes
// nothing in its destructor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number, which the
    // destructor would close a second time.
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (which can report a lost write) is seen.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_ = -1;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryName {
 public:
  // The folder descriptor is borrowed, not owned: it must stay open until this object is gone,
  // because the destructor unlinks relative to it.
  TemporaryName(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
  ~TemporaryName() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  const std::string& name() const { return name_; }
  // An empty name disarms the destructor. Call it only after the rename, when the temporary name
  // no longer belongs to this file.
  void keep() { name_.clear(); }

 private:
  int folder_;
  std::string name_;
};

// Adds the full stop after the problem itself, so callers pass the problem without one and the
// remedy as a whole sentence.
Failure refusal(const fs::path& path, const std::string& problem, const std::string& remedy) {
  return Failure{ErrorKind::Refused,
                 "Orvalen Studio benutzt " + path.string() + " nicht: " + problem + ". " + remedy};
}

// Takes the error number as an argument, since errno may have changed by the time the text is
// built.
Failure systemFailure(const std::string& what, int error) {
  return Failure{ErrorKind::Io, what + " (" + std::strerror(error) + ")"};
}

// Yields words that fit after "dem Benutzer": the quoted login name, or "mit der Nummer 1001" when
// the user database gives none for that number.
std::string userName(uid_t uid) {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it knows no limit; 16384 bytes serve then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with found still null means that the user doesn't exist, so both conditions are
  // needed before the name is read.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return std::string("»") + found->pw_name + "«";
  }
  return "mit der Nummer " + std::to_string(uid);
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type: 0100664
// becomes "0664", 041777 becomes "1777". The mask leaves at most four octal digits, so the buffer
// can't overflow.
std::string modeText(mode_t mode) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
  return text.data();
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "ein Ordner";
  if (S_ISFIFO(mode)) return "eine benannte Pipe (FIFO)";
  if (S_ISSOCK(mode)) return "ein Socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
  return "keine gewöhnliche Datei";
}

// What is wrong with the folder that holds the files, judged from its status.
std::optional<Failure> folderProblem(const fs::path& folder, const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) {
    return refusal(folder, "das ist " + kindOf(status.st_mode) + ", kein Ordner",
                   "Bitte entfernen oder umbenennen.");
  }
  // Stricter than the rule for the folders above: here even a folder owned by root is refused,
  // unless the program runs as root.
  if (status.st_uid != ::geteuid()) {
    return refusal(folder,
                   "der Ordner gehört nicht dir, sondern dem Benutzer " + userName(status.st_uid) +
                       ", der die Dateien darin austauschen könnte",
                   "Bitte den Ordner entfernen, damit das Programm ihn neu anlegt, oder ihn dir "
                   "übertragen (chown).");
  }
  // Write permission on a folder is enough to rename or delete its entries, whatever the entries'
  // own modes say. 0755 passes, 0775 is refused for the group bit; read permission for others is
  // no reason to refuse.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return refusal(folder,
                   "andere Benutzer dürfen in den Ordner schreiben (Rechte " +
                       modeText(status.st_mode) + ") und so die Dateien darin austauschen",
                   "Abhilfe: »chmod 700 " + folder.string() + "«.");
  }
  return std::nullopt;
}

// A folder above the files' folder may be shared with the system (/home, /tmp), but
// no one else may own it, and it may let everyone write only where the sticky bit
// keeps them from renaming what is not theirs.
std::optional<Failure> ancestorProblem(const fs::path& folder, const fs::path& ancestor,
                                       const struct stat& status) {
  // Root is accepted as an owner here because / and /home normally belong to it.
  if (status.st_uid != ::geteuid() && status.st_uid != 0) {
    return refusal(folder,
                   "der Ordner " + ancestor.string() + " darüber gehört dem Benutzer " +
                       userName(status.st_uid) + ", der den Ordner darin austauschen könnte",
                   "Bitte einen Ordner wählen, der dir gehört (XDG_CONFIG_HOME, XDG_DATA_HOME).");
  }
  // A /tmp with mode 1777 passes thanks to the sticky bit, the same folder with 0777 doesn't.
  if ((status.st_mode & S_IWOTH) != 0 && (status.st_mode & S_ISVTX) == 0) {
    return refusal(folder,
                   "in den Ordner " + ancestor.string() + " darüber darf jeder schreiben (Rechte " +
                       modeText(status.st_mode) + ") und so den Ordner darin austauschen",
                   "Abhilfe: »chmod o-w " + ancestor.string() + "«.");
  }
  return std::nullopt;
}

// The folder, opened without following a link in its place, once it and every folder
// above it passed; ErrorKind::NotFound when it does not exist.
Result<Descriptor> openFolder(const fs::path& folder) {
  // O_NOFOLLOW concerns the last part of the path only; links further up are followed. O_CLOEXEC
  // keeps the descriptor from programs started later.
  Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.valid()) {
    // Saved at once, because the lstat below may overwrite errno.
    const int error = errno;
    struct stat status {};
    if (error == ENOENT) return Failure{ErrorKind::NotFound, folder.string()};
    // A link or a non-folder in this place makes the open fail with one of these two codes, so
    // lstat looks at the entry itself to tell which message fits.
    if ((error == ELOOP || error == ENOTDIR) && ::lstat(folder.c_str(), &status) == 0) {
      if (S_ISLNK(status.st_mode)) {
        return refusal(folder,
                       "der Ordner ist ein symbolischer Verweis (Link), und Verweisen folgt das "
                       "Programm bei seinen eigenen Dateien nicht",
                       "Bitte den Verweis durch den Ordner selbst ersetzen.");
      }
      return *folderProblem(folder, status);
    }
    return systemFailure("Der Ordner " + folder.string() + " ließ sich nicht öffnen", error);
  }
  struct stat status {};
  // Asks the open descriptor, not the path, so the status belongs to the very folder that is
  // returned.
  if (::fstat(opened.get(), &status) != 0) {
    return systemFailure("Der Ordner " + folder.string() + " ließ sich nicht prüfen", errno);
  }
  if (auto problem = folderProblem(folder, status)) return *problem;
  // Climbs to the root: for /home/anna/.config it checks /home/anna, /home and /. The path must be
  // absolute, which both callers ensure; a relative one would end in an empty path that stat
  // rejects.
  for (fs::path ancestor = folder.parent_path();; ancestor = ancestor.parent_path()) {
    struct stat above {};
    if (::stat(ancestor.c_str(), &above) != 0) {
      return systemFailure("Der Ordner " + ancestor.string() + " ließ sich nicht prüfen", errno);
    }
    if (auto problem = ancestorProblem(folder, ancestor, above)) return *problem;
    // The root is its own parent, so the loop ends here, after the root has been checked too.
    if (ancestor == ancestor.parent_path()) break;
  }
  return opened;
}

// What is wrong with an existing entry in the file's place, judged before it is opened.
std::optional<Failure> fileProblem(const fs::path& file, const struct stat& status) {
  // Tested before the regular-file check, which a link would fail as well, but with a less helpful
  // message. It can only match a status taken without following links.
  if (S_ISLNK(status.st_mode)) {
    return refusal(file,
                   "die Datei ist ein symbolischer Verweis (Link), und Verweisen folgt das "
                   "Programm bei seinen eigenen Dateien nicht",
                   "Bitte den Verweis durch die Datei selbst ersetzen.");
  }
  if (!S_ISREG(status.st_mode)) {
    return refusal(file, "das ist " + kindOf(status.st_mode) + ", keine gewöhnliche Datei",
                   "Bitte entfernen oder umbenennen.");
  }
  if (status.st_uid != ::geteuid()) {
    return refusal(file,
                   "die Datei gehört nicht dir, sondern dem Benutzer " + userName(status.st_uid),
                   "Bitte die Datei entfernen oder sie dir übertragen (chown).");
  }
  // 0600 and 0644 pass, 0664 and 0666 are refused: others may read the file, but not change it.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return refusal(
        file, "andere Benutzer dürfen die Datei ändern (Rechte " + modeText(status.st_mode) + ")",
        "Abhilfe: »chmod 600 " + file.string() + "«.");
  }
  return std::nullopt;
}

// The entry in the file's place, if any; refused when it is no file to use.
Result<std::optional<struct stat>> existingFile(int folder, const fs::path& file) {
  // Three outcomes: a failure, an empty optional when nothing is there, or the entry's status,
  // whose device and inode readPrivateFile compares later.
  struct stat status {};
  // AT_SYMLINK_NOFOLLOW reports a link itself instead of its target; without it fileProblem could
  // never see one.
  if (::fstatat(folder, file.filename().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::optional<struct stat>();
    return systemFailure(file.string() + " ließ sich nicht prüfen", errno);
  }
  if (auto problem = fileProblem(file, status)) return *problem;
  return std::optional<struct stat>(status);
}

// The folder's missing folders, from the top, each for the user alone.
Status createFolders(const fs::path& folder) {
  fs::path path;
  for (const fs::path& part : folder) {
    path /= part;
    // EEXIST is the normal case for the upper parts, starting with "/", and leaves their modes
    // alone. It also occurs when a file has the name; the openFolder call that follows judges
    // that.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return systemFailure("Der Ordner " + path.string() + " ließ sich nicht anlegen", errno);
    }
  }
  return success();
}

// write may take fewer bytes than offered, so the rest is offered again: with 10 bytes and 4
// taken, 6 remain. On false, errno still holds the reason for the caller. Empty input succeeds
// without a write.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file "<name>.<six letters and digits>.tmp" in the folder, for the user alone.
Result<std::pair<Descriptor, std::string>> createTemporary(int folder, const fs::path& file) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::array<std::uint8_t, 6> random{};
    ORVALEN_TRY(secureRandomBytes(random));
    std::string name = file.filename().string() + ".";
    // sizeof counts the closing null character, so 63 - 1 = 62 letters are in use: byte 65 gives
    // index 3, "D".
    for (const std::uint8_t byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    name += ".tmp";
    // O_EXCL makes the open fail if the name exists in any form, a link included, so an existing
    // file is never written to. The umask can only take rights away from 0600.
    Descriptor created(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (created.valid()) return std::pair{std::move(created), std::move(name)};
    // Only a name already taken is worth another try; other errors would just repeat.
    if (errno != EEXIST) break;
  }
  return systemFailure("Die Zwischendatei konnte nicht angelegt werden", errno);
}

}  // namespace

Result<std::string> readPrivateFile(const fs::path& requested, std::size_t maxBytes) {
  using Answer = Result<std::string>;
  // openFolder walks up to the root and needs an absolute path for that.
  const fs::path file = fs::absolute(requested);
  const auto missing = [&file] {
    return Answer::failure(ErrorKind::NotFound, "Die Datei " + file.string() + " fehlt.");
  };
  auto folder = openFolder(file.parent_path());
  if (!folder) {
    // A missing folder and a missing file look the same to the caller: NotFound with the file's
    // name.
    if (folder.kind() == ErrorKind::NotFound) return missing();
    return std::move(folder).failed();
  }
  const auto existing = ORVALEN_TRY(existingFile(folder.value().get(), file));
  if (!existing) return missing();
  // Not blocking: should a pipe take the file's place after the check, the open does
  // not wait for a writer, and the check below refuses it.
  Descriptor opened(::openat(folder.value().get(), file.filename().c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.valid()) {
    if (errno == ENOENT) return missing();
    return Answer(systemFailure(file.string() + " ließ sich nicht öffnen", errno));
  }
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) {
    return Answer(systemFailure(file.string() + " ließ sich nicht prüfen", errno));
  }
  // Repeats the check on the opened file, since the entry may have changed between existingFile
  // and the open.
  if (auto problem = fileProblem(file, status)) return *problem;
  // Device and inode together identify a file. A different one is refused even if it passes every
  // check by itself.
  if (status.st_dev != existing->st_dev || status.st_ino != existing->st_ino) {
    return refusal(file, "die Datei wurde beim Öffnen ausgetauscht",
                   "Bitte prüfen, welches Programm sie ändert.");
  }
  std::string contents;
  // One byte more than allowed tells a file at the limit from one above it.
  contents.resize(std::min<std::size_t>(maxBytes, 1 << 20) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == contents.size()) {
      // A full buffer larger than the limit proves that the file is too large. With a limit of 2
      // and a file of 5 bytes, 3 are read and the loop stops.
      if (contents.size() > maxBytes) break;
      contents.resize(std::min(contents.size() * 2, maxBytes + 1));
    }
    // The block above leaves room for at least one byte, so a result of 0 can only mean the end of
    // the file.
    const ssize_t got = ::read(opened.get(), contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Answer(systemFailure(file.string() + " ließ sich nicht lesen", errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) {
    return Answer::failure(ErrorKind::TooLarge, file.string() + " ist größer als " +
                                                    std::to_string(maxBytes) + " Bytes.");
  }
  // Cuts off the unused zero bytes that resize put behind the data.
  contents.resize(filled);
  return contents;
}

Status replacePrivateFile(const fs::path& requested, std::string_view contents) {
  const fs::path file = fs::absolute(requested);
  auto folder = openFolder(file.parent_path());
  if (!folder && folder.kind() == ErrorKind::NotFound) {
    ORVALEN_TRY(createFolders(file.parent_path()));
    // Opened anew so that freshly made folders go through the same checks as old ones. A refused
    // folder never gets here, as only NotFound leads to creation.
    folder = openFolder(file.parent_path());
  }
  if (!folder) return std::move(folder).failed();
  const int dir = folder.value().get();
  // Called for its refusals alone; a missing file is fine, and the status isn't needed.
  ORVALEN_TRY(existingFile(dir, file));

  auto [written, name] = ORVALEN_TRY(createTemporary(dir, file));
  // Set up before the first write, so each failing step below removes the temporary file. It is
  // destroyed before the folder result that owns dir.
  TemporaryName temporary(dir, std::move(name));
  if (!writeAll(written.get(), contents)) {
    return systemFailure("Die Zwischendatei konnte nicht geschrieben werden", errno);
  }
  // Must come before the rename: otherwise a crash could leave the new name on disk without the
  // data behind it.
  if (::fsync(written.get()) != 0) {
    return systemFailure("Die Zwischendatei konnte nicht auf die Platte geschrieben werden", errno);
  }
  // Closed before the rename as well, so an error reported this late still leaves the old file in
  // place.
  if (!written.close()) {
    return systemFailure("Die Zwischendatei konnte nicht geschlossen werden", errno);
  }
  // The rename replaces whatever took the file's place since the check, a link
  // included, and never writes through it.
  if (::renameat(dir, temporary.name().c_str(), dir, file.filename().c_str()) != 0) {
    return systemFailure("Die Datei konnte nicht ersetzt werden", errno);
  }
  temporary.keep();
  // Makes the rename itself durable; the new file is in place either way.
  ::fsync(dir);
  return success();
}

}  // namespace orvalen
