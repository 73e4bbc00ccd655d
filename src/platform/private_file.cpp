#include "platform/private_file.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace orvalen {
namespace {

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
    // A buffer of the file's own size, with one byte more, which tells a file that grew
    // meanwhile; it grows with such a file up to one byte more than allowed, which tells
    // a file at the limit from one above it.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::size_t wanted =
        error ? maxBytes : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes));
    std::size_t got = 0;
    for (;;) {
      text.resize(std::min(wanted, maxBytes) + 1);
      in.read(text.data() + got, static_cast<std::streamsize>(text.size() - got));
      if (in.bad()) throw std::ios_base::failure("read");
      got += static_cast<std::size_t>(in.gcount());
      if (got < text.size() || text.size() > maxBytes) break;
      wanted = text.size() * 2;
    }
    text.resize(got);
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
  if (std::filesystem::is_directory(folder, error)) return success();
  std::filesystem::create_directories(folder, error);
  if (!error) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  if (error) {
    return Status::failure(ErrorKind::Io, "Der Ordner " + pathText(folder) +
                                              " konnte nicht angelegt werden (" + error.message() +
                                              ")");
  }
  return success();
}

}  // namespace orvalen
