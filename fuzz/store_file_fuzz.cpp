// What reaches the settings store from outside: the file name the page asks for and
// the file's contents, separated by the first NUL byte. The file is read in a private
// settings folder, and what a save would write must read back the same.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.hpp"
#include "settings/settings_store_file.hpp"
#include "settings/settings_store_path.hpp"

using orvalen::fuzz::check;
namespace fs = std::filesystem;

namespace {

// In the temporary-files folder, which scripts/run-fuzz makes and removes for each run.
const fs::path& settingsFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "orvalen-store-fuzz.XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "no settings folder");
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [requested, contents] = orvalen::fuzz::cut(orvalen::fuzz::asText(data, size), '\0');
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(settingsFolder())) {
    fs::remove_all(entry.path(), error);
  }

  const auto relative = orvalen::storePathInSettingsFolder(std::string(requested));
  fs::path file = settingsFolder() / "studio.json";
  if (relative) {
    const fs::path& path = relative.value();
    check(path.is_relative() && !path.has_root_name(), "an absolute store path accepted");
    check(path.begin() == path.end() || *path.begin() != "..", "a store path out of the folder");
    file = settingsFolder() / path;
  }
  fs::create_directories(file.parent_path(), error);
  // A name the file system cannot hold (too long, say) is as good as a missing file.
  std::ofstream(file, std::ios::binary).write(contents.data(), std::streamsize(contents.size()));

  const orvalen::Result<orvalen::Json> readable = orvalen::readStoreFile(file);
  // A file this user may not trust or cannot read is no store to write.
  if (!readable) return 0;
  const orvalen::Json& read = readable.value();
  check(read.is_object(), "a store that is not an object");
  // What a save writes (without its two fsyncs, which would slow the run a hundredfold).
  const std::string text = orvalen::storeFileText(read);
  check(orvalen::Json::parse(text, nullptr, false) == read, "the written text reads differently");
  return 0;
}
