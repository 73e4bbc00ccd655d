#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvalen {

// Paths from and to UTF-8 text. A plain narrow string would be read in the Windows
// ANSI code page there, which mangles any name outside it.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace orvalen
