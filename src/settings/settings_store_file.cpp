#include "settings/settings_store_file.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/replace_file.hpp"

namespace orvalen {

Json readStoreFile(const std::filesystem::path& file) {
  std::string text;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Json::object();
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // A read error (the path names a folder, say) surfaces as an exception.
    return Json::object();
  }
  // A read that breaks off leaves text that does not parse, so it needs no check of its own.
  Result<Json> contents = parseBoundedJson(text);
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

std::string storeFileText(const Json& contents) {
  // Replacing instead of throwing: text that came in as JSON is valid UTF-8 already.
  return contents.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Status writeStoreFile(const std::filesystem::path& file, const Json& contents) {
  const std::string text = storeFileText(contents);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    const std::u8string folder = file.parent_path().u8string();
    return Status::failure("Der Ordner " + std::string(folder.begin(), folder.end()) +
                           " konnte nicht angelegt werden (" + error.message() + ")");
  }
  return replaceFile(file, text);
}

namespace {

bool isAsciiLetterOrDigit(char8_t c) {
  return (c >= u8'0' && c <= u8'9') || (c >= u8'a' && c <= u8'z') || (c >= u8'A' && c <= u8'Z');
}

// "<name>.<letters and digits>.tmp", as replaceFile names its temporary files. Compared
// as UTF-8, which any file name converts to.
bool isTemporaryFileOf(const std::u8string& candidate, const std::u8string& name) {
  constexpr std::u8string_view kSuffix = u8".tmp";
  if (candidate.size() <= name.size() + 1 + kSuffix.size()) return false;
  if (!candidate.starts_with(name + u8".") || !candidate.ends_with(kSuffix)) return false;
  const std::u8string_view random(candidate.data() + name.size() + 1,
                                  candidate.size() - name.size() - 1 - kSuffix.size());
  return random.size() <= 16 && std::all_of(random.begin(), random.end(), isAsciiLetterOrDigit);
}

}  // namespace

void removeLeftoverTemporaryFiles(const std::filesystem::path& file,
                                  std::chrono::seconds olderThan) {
  // A name that does not convert throws; the leftovers then stay, which harms nothing.
  try {
    std::error_code error;
    // replaceFile writes beside the file that a link points to.
    std::filesystem::path target = file;
    if (std::filesystem::is_symlink(target, error)) {
      if (auto resolved = std::filesystem::canonical(target, error); !error) target = resolved;
    }
    const std::u8string name = target.filename().u8string();
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::directory_iterator entries(target.parent_path(), error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end;
         entries.increment(error)) {
      const std::filesystem::directory_entry& entry = *entries;
      std::error_code ignored;
      if (!entry.is_regular_file(ignored) || ignored) continue;
      if (!isTemporaryFileOf(entry.path().filename().u8string(), name)) continue;
      const auto written = entry.last_write_time(ignored);
      if (ignored || now - written < olderThan) continue;
      std::filesystem::remove(entry.path(), ignored);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace orvalen
