/*
 * Creates a uniquely named file, fills it through a buffered stream and deletes it on destruction.
 * `write` calls come first, then `finish`, after which further writes return false.
 */
#include "sys/temp_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace sorterra {

TempFile::TempFile(const std::filesystem::path& dir, const std::string& suffix) {
  std::string pattern = (dir / "upload-XXXXXX").string() + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The template must be writable, since the X characters are replaced in place; the suffix length
  // (4 for ".pdf") tells where they end.
  const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return;
  // Set before `fdopen`, so that the destructor removes the file even if that fails.
  path_ = name.data();
  writer_.reset(::fdopen(fd, "wb"));
  if (!writer_) ::close(fd);
}

TempFile::~TempFile() {
  writer_.reset();
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

bool TempFile::write(const char* data, std::size_t length) {
  if (!writer_) return false;
  if (std::fwrite(data, 1, length, writer_.get()) != length) return false;
  size_ += length;
  return true;
}

bool TempFile::finish() {
  // A second call repeats the result of the first.
  if (!writer_) return closed_;
  const bool flushed = std::fflush(writer_.get()) == 0;
  writer_.reset();
  closed_ = flushed;
  return flushed;
}

}  // namespace sorterra
