/*
 * Keeps asset bodies in memory by path and hands them out through the EmbeddedAssetTable
 * interface. Content passes through compress() on its way into the map, while addRaw() skips that
 * step; find() then builds the entry from what is stored. Script hashes are held as views, so
 * their characters must outlive the table.
 */
#pragma once

#ifdef _WIN32
#include <zlib.h>
#else
#include <brotli/encode.h>
#endif

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"

namespace orvalen::testing {

// A small asset table for tests, compressed the way the build step does it.
class MapAssetTable final : public EmbeddedAssetTable {
 public:
  // The platform's form of a stored body (assets/stored_body.hpp).
  static std::vector<std::uint8_t> compress(const std::string& bytes) {
#ifdef _WIN32
    uLongf size = compressBound(bytes.size());
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                  Z_BEST_COMPRESSION) != Z_OK) {
      throw std::runtime_error("deflate");
    }
#else
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               out.data())) {
      throw std::runtime_error("brotli");
    }
#endif
    // Both encoders take `size` as the room in `out` and leave the compressed length in it;
    // without this cut the body would end in unused bytes.
    out.resize(size);
    return out;
  }

  void add(const std::string& path, const std::string& content,
           std::vector<std::string_view> pageHashes = {}) {
    addRaw(path, compress(content), std::move(pageHashes));
  }

  // Stores bytes as they are, for bodies that must fail to decompress.
  void addRaw(const std::string& path, std::vector<std::uint8_t> body,
              std::vector<std::string_view> pageHashes = {}) {
    // A path added twice keeps one element, its body and hashes replaced; call find() again after
    // that, as an entry built earlier is not updated here.
    Stored& stored = stored_[path];
    stored.path = path;
    stored.body = std::move(body);
    stored.hashes = std::move(pageHashes);
  }

  void setGlobalHashes(std::vector<std::string_view> hashes) {
    global_ = std::move(hashes);
  }

  const AssetEntry* find(std::string_view path) const override {
    const auto it = stored_.find(std::string(path));
    if (it == stored_.end()) return nullptr;
    const Stored& s = it->second;
    // Rebuilt on each call, so it matches the latest addRaw(). The pointer leads into the map's
    // own node, which adding other paths does not move.
    s.entry = AssetEntry{s.path, s.body, 0, s.hashes};
    return &s.entry;
  }
  std::span<const std::string_view> globalScriptHashes() const override {
    return global_;
  }

 private:
  struct Stored {
    std::string path;
    std::vector<std::uint8_t> body;
    std::vector<std::string_view> hashes;
    // Mutable because the const find() fills it in.
    mutable AssetEntry entry;
  };
  std::map<std::string, Stored> stored_;
  std::vector<std::string_view> global_;
};

}  // namespace orvalen::testing
