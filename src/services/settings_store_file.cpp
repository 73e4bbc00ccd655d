#include "services/settings_store_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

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
  Json contents = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return contents.is_object() ? contents : Json::object();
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

}  // namespace orvalen
