/*
 * Reduces a suggested name to a bare file name, then finds a path for it that is not taken, asking
 * the caller's `exists` instead of the disk.
 */
#include "downloads/download_names.hpp"

namespace orvalen {

std::string safeDownloadName(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and "Ü"
  // would be erased as a control character.
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // Leading dots would hide the file or climb ("..").
  const auto firstVisible = name.find_first_not_of(". ");
  name = firstVisible == std::string::npos ? std::string() : name.substr(firstVisible);
  return name.empty() ? std::string("download") : name;
}

std::filesystem::path freeDownloadPath(
    const std::filesystem::path& folder, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = folder / name;
  if (!exists(candidate)) return candidate;
  const std::filesystem::path plain(name);
  // Only the last extension is split off: "a.tar.gz" becomes "a.tar (1).gz".
  const std::string stem = plain.stem().string();
  const std::string extension = plain.extension().string();
  for (int n = 1;; ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace orvalen
