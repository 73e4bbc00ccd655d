#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/served_page_memo.hpp"

namespace orvalen {

// One served path of the embedded page. Several paths may point at one body.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> storedBody;  // compressed: see stored_body.hpp
  // The body's size once expanded, so that one allocation holds it.
  std::size_t expandedSize = 0;
  // The "'sha256-…'" sources of the page's inline scripts, in document order; empty
  // for files that are not HTML.
  std::span<const std::string_view> pageScriptHashes;
};

// The page's files as built into the executable. The generated table implements this
// with a perfect hash; tests use small tables of their own.
class EmbeddedAssetTable {
 public:
  virtual ~EmbeddedAssetTable() = default;
  virtual const AssetEntry* find(std::string_view path) const = 0;
  // One "'sha256-…'" source for every stored ".js" file, in path order.
  virtual std::span<const std::string_view> globalScriptHashes() const = 0;

  // What resolveAsset has learnt of this table's HTML entries (served_page_memo.hpp).
  ServedPageMemo& servedPages() const { return servedPages_; }

 private:
  mutable ServedPageMemo servedPages_;
};

// The table generated from the page build at compile time.
const EmbeddedAssetTable& shippedAssetTable();

}  // namespace orvalen
