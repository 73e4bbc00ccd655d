#pragma once

// The minisign keys and signatures of the Windows build's tests, made beforehand by
// the minisign tool (tests/windows/updater-fixtures/make) into ORVALEN_UPDATER_FIXTURES,
// behind the interface of the Linux tests' MinisignKeyPair.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/base64_decode.hpp"

namespace orvalen::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string toBase64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return text;
}

inline std::string fromBase64(const std::string& text) {
  auto bytes = decodeStrictBase64(text);
  if (!bytes) throw std::runtime_error("not base64");
  return *bytes;
}

class MinisignKeyPair {
 public:
  // `name`: "a" or "b", the key pairs that the fixture script makes.
  explicit MinisignKeyPair(std::string name) : name_(std::move(name)) {}
  fs::path publicKeyFile() const { return folder() / (name_ + ".pub"); }
  std::string publicKey() const { return toBase64(readFile(publicKeyFile())); }

  // The signature of `bytes` by this key, as base64, when the script signed them.
  std::string sign(const std::string& bytes, bool legacy = false) const {
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (entry.path().extension() != ".data" || readFile(entry.path()) != bytes) continue;
      const std::string stem = entry.path().stem().string();
      return toBase64(
          readFile(folder() / (name_ + "." + stem + (legacy ? ".legacy" : "") + ".minisig")));
    }
    throw std::runtime_error("no signature of these bytes made beforehand: add them to " +
                             std::string("tests/windows/updater-fixtures/make"));
  }

 private:
  static fs::path folder() { return fs::path(ORVALEN_UPDATER_FIXTURES); }
  std::string name_;
};

}  // namespace orvalen::testing
