// The updater's two heavy steps on a 100 MB package: checking its minisign signature
// (BLAKE2b-512 of the package, then Ed25519) against libsodium hashing the same bytes
// alone, taken in turns and on par within 1.05 (bench/alternated_rounds.hpp), and
// downloading it from an HTTPS server on the loopback interface, the median of
// several rounds after one warm-up. Then the peak memory of refusing a package that
// never ends, at the shipped limits.
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../alternated_rounds.hpp"
#include "testing/peak_memory.hpp"
#include "testing/updater_fixtures.hpp"
#include "testing/updater_https_server.hpp"
#include "updater/http_download.hpp"
#include "updater/minisign_verify.hpp"
#include "updater/updater_limits.hpp"
#include "updater/verified_download.hpp"

namespace orvalen {
namespace {

constexpr std::size_t kPackageBytes = 100u * 1000 * 1000;
constexpr int kRounds = 5;
constexpr int kParityRounds = 11;
constexpr double kParity = 1.05;
constexpr int kPeakGrowthBudgetMiB = 64;

double medianSeconds(const std::function<void()>& work) {
  work();
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(seconds.begin(), seconds.begin() + kRounds / 2, seconds.end());
  return seconds[kRounds / 2];
}

void row(const char* name, const std::string& value) {
  std::printf("%-34s %s\n", name, value.c_str());
}

std::string fixed(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Stops the run with a message instead of measuring something that failed.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "update benchmark: %s\n", what.c_str());
  std::exit(1);
}

int run() {
  if (sodium_init() < 0) fail("libsodium did not start");
  std::string package(kPackageBytes, '\0');
  randombytes_buf(package.data(), package.size());

  const testing::MinisignKeyPair keys;
  const auto key = parseMinisignPublicKey(keys.publicKey());
  const auto signature = parseMinisignSignature(keys.sign(package));
  if (!key || !signature) fail("the package could not be signed");
  if (!signature.value().prehashed) fail("minisign made no prehashed signature");

  const bench::AlternatedRounds checking = bench::alternate(
      [&] {
        if (const Status verified = verifyMinisign(package, key.value(), signature.value());
            !verified) {
          fail("verification failed: " + verified.error());
        }
      },
      [&] {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash,
                           reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                           nullptr, 0);
      },
      kParityRounds);
  const bench::Parity parity = bench::pairedRatio(checking);

  const testing::TestCertificates& tls = testing::testCertificates();
  testing::HttpsTestServer server(tls.serverCertificate, tls.serverKey);
  server.serve("/package.deb", 200, package, "application/vnd.debian.binary-package");
  const HttpOptions options{.accept = "application/octet-stream", .caFile = tls.caFile.string()};
  const testing::TempFolder scratch("orvalen-update-bench");
  const double downloading = medianSeconds([&] {
    const auto received = downloadToFile(
        server.url("/package.deb"), options, [](const auto&) {}, scratch.path() / "package.deb",
        kPackageBytes);
    if (!received || received.value().size != package.size()) fail("the download failed");
  });

  // A server that never ends its package: the updater, with its shipped limits, streams
  // to disk up to its ceiling and refuses; its peak memory must not follow the body.
  server.on("/endless.deb", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream",
                                          [](std::size_t, httplib::DataSink& sink) {
                                            static const std::string block(64 * 1024, 'x');
                                            while (sink.write(block.data(), block.size())) {
                                            }
                                            return false;
                                          });
  });
  const UpdaterLimits limits;
  const std::uint64_t before = testing::statusBytes("VmRSS");
  if (!testing::resetPeakMemory()) fail("the peak memory could not be reset");
  const testing::TemporaryFolderOverride inScratch(scratch.path());
  const auto refused = downloadVerified(
      {.url = server.url("/endless.deb"),
       .signature =
           keys.sign("x", false, "version:9.0.0 kind:deb app:com.orvalen.studio arch:x86_64"),
       .publicKey = keys.publicKey(),
       .appName = "Orvalen Studio",
       .version = "9.0.0",
       .runningVersion = "0.1.1",
       .copyKind = "deb",
       .copyApp = "com.orvalen.studio",
       .copyArch = "x86_64",
       .maxBytes = limits.packageBytes},
      options, [](const auto&) {});
  if (refused) fail("the endless package was taken");
  const std::uint64_t peak = testing::statusBytes("VmHWM");
  const double growthMiB = static_cast<double>(testing::peakGrowth(before)) / (1024.0 * 1024.0);

  const double megabytes = static_cast<double>(kPackageBytes) / 1e6;
  const auto cpuMillis = [](const std::vector<double>& seconds) {
    return fixed(bench::percentile(seconds, 0.5) * 1000, 0) + " ms CPU (quartiles " +
           fixed(bench::percentile(seconds, 0.25) * 1000, 0) + "–" +
           fixed(bench::percentile(seconds, 0.75) * 1000, 0) + ")";
  };
  row("verify 100 MB (BLAKE2b+Ed25519)", cpuMillis(checking.measured));
  row("libsodium BLAKE2b-512 of 100 MB", cpuMillis(checking.anchor));
  row("download over loopback HTTPS", fixed(megabytes / downloading, 0) + " MB/s");
  bench::printBudgetLine("update verification vs libsodium hashing", parity, kParity);
  // A fault that held the package would grow by the ceiling, 1024 MiB.
  std::printf(
      "budget\tupdater peak RSS growth refusing an endless package\t%.2f\t%d\tMiB\tone refusal "
      "at the %llu MiB ceiling: peak %.0f → %.0f MiB (a fault would grow by the package)\n",
      growthMiB, kPeakGrowthBudgetMiB, static_cast<unsigned long long>(limits.packageBytes >> 20),
      static_cast<double>(before) / (1024.0 * 1024.0),
      static_cast<double>(peak) / (1024.0 * 1024.0));
  return 0;
}

}  // namespace
}  // namespace orvalen

int main() {
  return orvalen::run();
}
