/*
 * Takes the size and change time of a regular file as its stamp, and converts clock readings and
 * paths to the forms that are stored.
 */
#include "sources/file_stamp.hpp"

#include <chrono>
#include <string>
#include <system_error>

namespace orvalen {

std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link is turned away here, before file_size and
  // last_write_time, which would follow it.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  // The file clock's epoch differs between platforms, so the time goes through the system clock,
  // which counts from 1970, before it is cut to whole milliseconds.
  const auto since1970 = std::chrono::file_clock::to_sys(changed).time_since_epoch();
  return FileStamp{static_cast<std::uint64_t>(size),
                   std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count()};
}

std::int64_t unixMillisecondsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string pathText(const std::filesystem::path& path) {
  // u8string gives UTF-8 on every platform, where string() would depend on the Windows code page.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromText(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace orvalen
