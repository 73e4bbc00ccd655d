// resolveAsset against plain brotli decompression of the same stored body, for
// index.html and for the largest script of the shipped page: batches of calls of
// each taken in turns (bench/alternated_rounds.hpp), on par within 1.05.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "alternated_rounds.hpp"
#include "app/application_config.hpp"
#include "assets/resolve_asset.hpp"
#include "assets/stored_body.hpp"

namespace orvalen {
namespace {

constexpr int kRounds = 21;
constexpr double kBatchSeconds = 0.02;
constexpr double kParity = 1.05;

const EmbeddedAssetTable& table() {
  return shippedAssetTable();
}

std::string largestScript() {
  // The table has no listing; the page names its scripts in index.html.
  const auto index = expandStoredBody(table().find("/index.html")->storedBody);
  std::string best;
  std::size_t bestSize = 0;
  std::size_t pos = 0;
  while ((pos = index->find("\"/static/", pos)) != std::string::npos) {
    pos += 1;
    const std::string path = index->substr(pos, index->find('"', pos) - pos);
    if (const AssetEntry* entry = table().find(path);
        entry && entry->storedBody.size() > bestSize) {
      best = path;
      bestSize = entry->storedBody.size();
    }
  }
  return best;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "resolveAsset benchmark: %s\n", what.c_str());
  std::exit(1);
}

// The library's one-shot decoder into a fresh buffer of the known decoded size: the
// least work that producing the body for an answer can cost.
void plainBrotli(const AssetEntry& entry) {
  std::string out(entry.expandedSize, '\0');
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(entry.storedBody.size(), entry.storedBody.data(), &size,
                              reinterpret_cast<std::uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != entry.expandedSize) {
    fail("brotli failed");
  }
  benchmark::DoNotOptimize(out.data());
}

void compare(const std::string& name, const std::string& path) {
  const AssetEntry* entry = table().find(path);
  if (entry == nullptr) fail("no " + path + " in the table");
  const std::string policy = applicationConfig(false).contentSecurityPolicy;
  const NonceSource nonces = secureNonceSource();
  const auto resolveOnce = [&] {
    auto asset = resolveAsset(table(), path, policy, nonces);
    benchmark::DoNotOptimize(asset);
  };

  // As many calls a batch as fill kBatchSeconds with resolveAsset.
  int calls = 1;
  for (double start = bench::threadCpuSeconds(); bench::threadCpuSeconds() - start < kBatchSeconds;
       ++calls) {
    resolveOnce();
  }
  const auto batch = [calls](const auto& once) {
    return [calls, &once] {
      for (int i = 0; i < calls; ++i) once();
    };
  };
  const auto brotliOnce = [entry] { plainBrotli(*entry); };
  const bench::AlternatedRounds rounds =
      bench::alternate(batch(resolveOnce), batch(brotliOnce), kRounds);
  const double micros = 1e6 / calls;
  std::printf("%-16s %8zu bytes stored, %8zu expanded; %d calls a batch\n", name.c_str(),
              entry->storedBody.size(), entry->expandedSize, calls);
  std::printf(
      "%-16s resolveAsset %8.1f µs (quartiles %.1f–%.1f), brotli %8.1f µs (quartiles %.1f–%.1f)\n",
      name.c_str(), bench::percentile(rounds.measured, 0.5) * micros,
      bench::percentile(rounds.measured, 0.25) * micros,
      bench::percentile(rounds.measured, 0.75) * micros,
      bench::percentile(rounds.anchor, 0.5) * micros,
      bench::percentile(rounds.anchor, 0.25) * micros,
      bench::percentile(rounds.anchor, 0.75) * micros);
  bench::printBudgetLine("resolveAsset " + name + " vs brotli", bench::pairedRatio(rounds),
                         kParity);
}

}  // namespace
}  // namespace orvalen

int main() {
  orvalen::compare("index_html", "/index.html");
  orvalen::compare("largest_script", orvalen::largestScript());
  return 0;
}
