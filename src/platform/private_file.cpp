/*
 * Reads a file up to a size limit and creates a folder for the user alone, using just the standard
 * library. Errors from streams and file system calls are turned into results with a German
 * message.
 */
#include "platform/private_file.hpp"

#include <fstream>
#include <system_error>

namespace orvalen {
namespace {

// Goes through UTF-8 because path.string() may use another encoding on some platforms, which would
// garble the message.
std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

Result<std::string> readPrivateFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    return Result<std::string>::failure(ErrorKind::NotFound,
                                        "Die Datei " + pathText(file) + " fehlt.");
  }
  std::string text;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::ios_base::failure("open");
    // One byte more than allowed tells a file at the limit from one above it.
    text.resize(maxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() counts: a file shorter than the buffer also sets the fail bit on reaching its
    // end, which is the normal case. gcount then gives the true length.
    if (in.bad()) throw std::ios_base::failure("read");
    text.resize(static_cast<std::size_t>(in.gcount()));
  } catch (const std::exception&) {
    // A read error (the path names a folder, say) surfaces as an exception.
    return Result<std::string>::failure(ErrorKind::Io,
                                        "Die Datei " + pathText(file) + " ist nicht lesbar.");
  }
  if (text.size() > maxBytes) {
    return Result<std::string>::failure(ErrorKind::TooLarge,
                                        "Die Datei " + pathText(file) + " ist zu groß.");
  }
  return text;
}

Status createPrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // An existing folder is accepted with its permissions unchanged.
  if (std::filesystem::is_directory(folder, error)) return success();
  std::filesystem::create_directories(folder, error);
  if (!error) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  // Covers both steps: error holds the failure of the creation or, after that succeeded, of the
  // permission change.
  if (error) {
    return Status::failure(ErrorKind::Io, "Der Ordner " + pathText(folder) +
                                              " konnte nicht angelegt werden (" +
                                              error.message() + ")");
  }
  return success();
}

}  // namespace orvalen
