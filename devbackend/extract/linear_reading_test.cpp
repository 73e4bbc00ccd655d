// Reading a file costs time in proportion to its size, however it is built: text made
// of nothing but the marks that a reader looks ahead for (a link's "](", an entity's
// ";", an aside's ")") once took a pass per mark. Each case is four mebibytes, which a
// reader that looks ahead from every mark takes minutes for, and a linear one well
// under a second; the bound is far above that, for slow and busy machines.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "extract/text_extractor.hpp"
#include "knowledge/distiller.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kCaseBytes = 4 * 1024 * 1024;
constexpr auto kBound = std::chrono::seconds(20);

std::string repeated(std::string_view start, std::string_view piece) {
  std::string text(start);
  while (text.size() < kCaseBytes) text += piece;
  return text;
}

TEST(LinearReading, HostileTextIsReadAndDistilledInTimeProportionalToItsSize) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"klammern.md", repeated("", "[")},
      {"bilder.md", repeated("", "![")},
      {"ohne-ziel.md", repeated("", "[](")},
      {"verweise.md", repeated("", "[a](b")},
      {"kaufmanns-und.html", repeated("<p>", "&")},
      {"entitaeten.html", repeated("<p>", "&amp")},
      {"skripte.html", repeated("<html>", "<script></script>")},
      {"stile.html", repeated("<html>", "<STYLE>x</style>")},
      // One sentence that carries information, then nothing but an aside's opening.
      {"einschub.txt", repeated("Angebote werden nach zwei Tagen telefonisch nachgefasst ", "(")},
      {"eckig.txt", repeated("Angebote werden nach zwei Tagen telefonisch nachgefasst ", "[")},
  };
  const testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.text;
    const auto start = std::chrono::steady_clock::now();
    // Some of them hold no text worth the name: their extraction says so, quickly too.
    const auto extraction = extractText(dir.path() / c.name, c.name);
    Distiller distiller;
    if (extraction) {
      for (const std::string& page : extraction.value().pages) distiller.addPage(page);
    }
    distiller.finish();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kBound);
    std::cout << c.name << ": "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
  }
}

}  // namespace
}  // namespace sorterra
