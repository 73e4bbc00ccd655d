// resolveAsset against plain brotli decompression of the same stored body, for
// index.html and for the largest script of the shipped page.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application_config.hpp"
#include "assets/resolve_asset.hpp"
#include "assets/stored_body.hpp"

namespace orvalen {
namespace {

const EmbeddedAssetTable& table() {
  return shippedAssetTable();
}

std::string largestScript() {
  // The table has no listing; the page references its scripts from index.html.
  const auto index = expandStoredBody(table().find("/index.html")->storedBody);
  std::string best;
  std::size_t bestSize = 0;
  std::size_t pos = 0;
  while ((pos = index->find("src=\"/", pos)) != std::string::npos) {
    pos += 5;
    const std::string path = index->substr(pos, index->find('"', pos) - pos);
    if (const AssetEntry* entry = table().find(path);
        entry && entry->storedBody.size() > bestSize) {
      best = path;
      bestSize = entry->storedBody.size();
    }
  }
  return best;
}

void ResolveAsset(benchmark::State& state, const std::string& path) {
  const std::string policy = applicationConfig(false).contentSecurityPolicy;
  const NonceSource nonces = secureNonceSource();
  for (auto _ : state) {
    auto asset = resolveAsset(table(), path, policy, nonces);
    benchmark::DoNotOptimize(asset);
  }
}

// The library's one-shot decoder into a fresh buffer of the known decoded size: the
// least work that producing the body for an answer can cost.
void PlainBrotli(benchmark::State& state, const std::string& path) {
  const AssetEntry* entry = table().find(path);
  const std::size_t decodedSize = entry->expandedSize;
  for (auto _ : state) {
    std::string out(decodedSize, '\0');
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(entry->storedBody.size(), entry->storedBody.data(), &size,
                                reinterpret_cast<std::uint8_t*>(out.data())) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != decodedSize) {
      state.SkipWithError("brotli failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

const std::string kScript = largestScript();

BENCHMARK_CAPTURE(ResolveAsset, index_html, std::string("/index.html"));
BENCHMARK_CAPTURE(PlainBrotli, index_html, std::string("/index.html"));
BENCHMARK_CAPTURE(ResolveAsset, largest_script, kScript);
BENCHMARK_CAPTURE(PlainBrotli, largest_script, kScript);

}  // namespace
}  // namespace orvalen

BENCHMARK_MAIN();
