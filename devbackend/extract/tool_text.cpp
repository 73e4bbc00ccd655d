/*
 * Gets text out of PDFs and images by running pdftotext and Tesseract. Both paths look the program
 * up, run it through runTool and let runFailure turn a bad run into a German failure; only then is
 * the output used. Images pass a size check first and take their language option from a list that
 * is fetched once per process.
 */
#include "extract/tool_text.hpp"

#include <optional>

#include "extract/image_size.hpp"
#include "extract/tool_run.hpp"
#include "sys/find_on_path.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Failure;

// Listing the installed languages takes a moment, not minutes.
constexpr std::chrono::milliseconds kListTimeLimit{10000};

// Rounds up, so 1500 ms reads as "2 Sekunden" and a limit below one second does not read as 0.
std::string timeoutText(const char* what, std::chrono::milliseconds time_limit) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(time_limit).count();
  return std::string(what) + " ließ sich nicht in " +
         (seconds == 1 ? std::string("1 Sekunde") : std::to_string(seconds) + " Sekunden") +
         " lesen; das Auslesen wurde abgebrochen.";
}

// The division drops the remainder, so the figure is exact only for limits of whole MiB.
std::string tooMuchText(const char* what, std::size_t max_text) {
  return std::string(what) + " enthält zu viel Text (mehr als " +
         std::to_string(max_text / (1024 * 1024)) + " MiB).";
}

// German and English, as far as their language data is installed; empty for
// Tesseract's default. Asked once: the answer does not change while the server runs.
std::string ocrLanguages(const std::filesystem::path& program, ExtractLimits limits) {
  // The first call runs the lambda, and calls made meanwhile wait for it. Its program and limits
  // decide the answer for all later calls, whose arguments go unused.
  static const std::string languages = [&program, &limits] {
    // `limits` is a copy, so the shorter time applies to the listing and not to the caller's OCR
    // run.
    limits.tool_time_limit = kListTimeLimit;
    const ProcessResult listed = runTool(program, {"--list-langs"}, 64 * 1024, limits);
    std::string wanted;
    for (const char* language : {"deu", "eng"}) {
      // A language counts only as a line of its own, so "deu" is not found in "deu_frak". With
      // both installed the result is "deu+eng".
      if (listed.output.find(std::string("\n") + language + "\n") != std::string::npos) {
        wanted += (wanted.empty() ? "" : "+") + std::string(language);
      }
    }
    return wanted;
  }();
  return languages;
}

// Rounds to the nearest million: 12,400,000 pixels read as 12, 12,500,000 as 13.
std::string megapixels(std::uint64_t pixels) {
  return std::to_string((pixels + 500'000) / 1'000'000) + " Megapixel";
}

// Whether an image may be handed to OCR: OCR holds the whole picture unpacked, whatever
// little space it takes in the file.
orvalen::Status fitsForOcr(const std::filesystem::path& file, std::uint64_t max_pixels) {
  const auto sizes = imageSizes(file);
  if (!sizes) {
    return Failure{ErrorKind::InvalidData,
                   "Das Bild lässt sich nicht lesen: Es ist kein PNG, JPEG, GIF, BMP, TIFF oder "
                   "WebP, dessen Größe sich lesen lässt."};
  }
  // A file can hold several pictures, and one that is too large refuses the whole file. Exactly
  // `max_pixels` is still accepted.
  for (const ImageSize& size : *sizes) {
    if (size.pixels() > max_pixels) {
      return Failure{ErrorKind::TooLarge,
                     "Das Bild ist zu groß für die Texterkennung: " + std::to_string(size.width) +
                         " × " + std::to_string(size.height) + " Pixel (" +
                         megapixels(size.pixels()) + "; sorterra-dev liest Bilder bis " +
                         megapixels(max_pixels) + ")."};
    }
  }
  return orvalen::success();
}

// How a reader's run failed, or nothing when it read the file.
std::optional<Failure> runFailure(const ProcessResult& run, const char* what,
                                  const ExtractLimits& limits, std::string unreadable) {
  // Time and output come first: a run that was stopped for either may also have a bad exit code,
  // and would then be reported as a damaged file.
  if (run.timed_out) return Failure{ErrorKind::TimedOut, timeoutText(what, limits.tool_time_limit)};
  if (run.truncated) return Failure{ErrorKind::TooLarge, tooMuchText(what, limits.max_text_bytes)};
  if (!run.started || run.exit_code != 0)
    return Failure{ErrorKind::InvalidData, std::move(unreadable)};
  return std::nullopt;
}

}  // namespace

orvalen::Result<std::vector<std::string>> pdfPages(const std::filesystem::path& file,
                                                   const ExtractLimits& limits) {
  const auto program = findOnPath("pdftotext");
  if (!program) {
    return Failure{ErrorKind::Unavailable,
                   "PDF-Dateien brauchen pdftotext (Paket poppler-utils), das hier fehlt."};
  }
  // The final "-" sends the text to standard output, where the output cap applies to it.
  const ProcessResult run =
      runTool(*program, {"-enc", "UTF-8", "-q", file.string(), "-"}, limits.max_text_bytes, limits);
  if (auto failed =
          runFailure(run, "Die PDF-Datei", limits,
                     "Die PDF-Datei lässt sich nicht lesen (beschädigt oder verschlüsselt).")) {
    return std::move(*failed);
  }
  // pdftotext ends every page with a form feed.
  std::vector<std::string> pages;
  // "A\f\fB\f" gives "A", "" and "B". The empty page stays in the list, so an index is still the
  // page's number in the PDF. After the last feed `pos` equals the size, and no extra page is
  // added.
  std::size_t pos = 0;
  while (pos < run.output.size()) {
    const std::size_t feed = run.output.find('\f', pos);
    // Text behind the last form feed is kept as a page of its own.
    if (feed == std::string::npos) {
      pages.push_back(run.output.substr(pos));
      break;
    }
    pages.push_back(run.output.substr(pos, feed - pos));
    pos = feed + 1;
  }
  return pages;
}

bool tesseractAvailable() {
  return findOnPath("tesseract").has_value();
}

orvalen::Result<std::string> imageText(const std::filesystem::path& file,
                                       const ExtractLimits& limits) {
  const auto program = findOnPath("tesseract");
  if (!program) {
    return Failure{ErrorKind::Unavailable,
                   "Bilder brauchen Tesseract-OCR, das hier nicht installiert ist."};
  }
  // Comes before the language listing and the OCR run, so a refused image starts no process.
  ORVALEN_TRY(fitsForOcr(file, limits.max_image_pixels));
  // "stdout" as the output name makes Tesseract print the text instead of writing a file.
  std::vector<std::string> args = {file.string(), "stdout"};
  if (const std::string languages = ocrLanguages(*program, limits); !languages.empty()) {
    args.insert(args.end(), {"-l", languages});
  }
  const ProcessResult run = runTool(*program, args, limits.max_text_bytes, limits);
  if (auto failed = runFailure(run, "Das Bild", limits, "Das Bild lässt sich nicht lesen.")) {
    return std::move(*failed);
  }
  return run.output;
}

}  // namespace sorterra
