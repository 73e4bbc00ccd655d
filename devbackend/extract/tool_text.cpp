#include "extract/tool_text.hpp"

#include "extract/image_size.hpp"
#include "extract/tool_run.hpp"
#include "sys/find_on_path.hpp"

namespace sorterra {
namespace {

// Listing the installed languages takes a moment, not minutes.
constexpr std::chrono::milliseconds kListTimeLimit{10000};

std::string timeoutText(const char* what, std::chrono::milliseconds time_limit) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(time_limit).count();
  return std::string(what) + " ließ sich nicht in " +
         (seconds == 1 ? std::string("1 Sekunde") : std::to_string(seconds) + " Sekunden") +
         " lesen; das Auslesen wurde abgebrochen.";
}

std::string tooMuchText(const char* what, std::size_t max_text) {
  return std::string(what) + " enthält zu viel Text (mehr als " +
         std::to_string(max_text / (1024 * 1024)) + " MiB).";
}

// German and English, as far as their language data is installed; empty for
// Tesseract's default. Asked once: the answer does not change while the server runs.
std::string ocrLanguages(const std::filesystem::path& program, ExtractLimits limits) {
  static const std::string languages = [&program, &limits] {
    limits.tool_time_limit = kListTimeLimit;
    const ProcessResult listed = runTool(program, {"--list-langs"}, 64 * 1024, limits);
    std::string wanted;
    for (const char* language : {"deu", "eng"}) {
      if (listed.output.find(std::string("\n") + language + "\n") != std::string::npos) {
        wanted += (wanted.empty() ? "" : "+") + std::string(language);
      }
    }
    return wanted;
  }();
  return languages;
}

std::string megapixels(std::uint64_t pixels) {
  return std::to_string((pixels + 500'000) / 1'000'000) + " Megapixel";
}

// Why an image is not handed to OCR, or nothing: OCR holds the whole picture unpacked,
// whatever little space it takes in the file.
std::optional<std::string> oversizeImage(const std::filesystem::path& file,
                                         std::uint64_t max_pixels) {
  const auto sizes = imageSizes(file);
  if (!sizes) {
    return "Das Bild lässt sich nicht lesen: Es ist kein PNG, JPEG, GIF, BMP, TIFF oder WebP, "
           "dessen Größe sich lesen lässt.";
  }
  for (const ImageSize& size : *sizes) {
    if (size.pixels() > max_pixels) {
      return "Das Bild ist zu groß für die Texterkennung: " + std::to_string(size.width) + " × " +
             std::to_string(size.height) + " Pixel (" + megapixels(size.pixels()) +
             "; sorterra-dev liest Bilder bis " + megapixels(max_pixels) + ").";
    }
  }
  return std::nullopt;
}

}  // namespace

ToolText pdfPages(const std::filesystem::path& file, const ExtractLimits& limits) {
  ToolText result;
  const auto program = findOnPath("pdftotext");
  if (!program) {
    result.error = "PDF-Dateien brauchen pdftotext (Paket poppler-utils), das hier fehlt.";
    return result;
  }
  const ProcessResult run =
      runTool(*program, {"-enc", "UTF-8", "-q", file.string(), "-"}, limits.max_text_bytes, limits);
  if (run.timed_out) {
    result.error = timeoutText("Die PDF-Datei", limits.tool_time_limit);
    return result;
  }
  if (run.truncated) {
    result.error = tooMuchText("Die PDF-Datei", limits.max_text_bytes);
    return result;
  }
  if (!run.started || run.exit_code != 0) {
    result.error = "Die PDF-Datei lässt sich nicht lesen (beschädigt oder verschlüsselt).";
    return result;
  }
  // pdftotext ends every page with a form feed.
  std::size_t pos = 0;
  while (pos < run.output.size()) {
    const std::size_t feed = run.output.find('\f', pos);
    if (feed == std::string::npos) {
      result.pages.push_back(run.output.substr(pos));
      break;
    }
    result.pages.push_back(run.output.substr(pos, feed - pos));
    pos = feed + 1;
  }
  return result;
}

bool tesseractAvailable() {
  return findOnPath("tesseract").has_value();
}

ToolText imageText(const std::filesystem::path& file, const ExtractLimits& limits) {
  ToolText result;
  const auto program = findOnPath("tesseract");
  if (!program) {
    result.error = "Bilder brauchen Tesseract-OCR, das hier nicht installiert ist.";
    return result;
  }
  if (auto refused = oversizeImage(file, limits.max_image_pixels)) {
    result.error = std::move(refused);
    return result;
  }
  std::vector<std::string> args = {file.string(), "stdout"};
  if (const std::string languages = ocrLanguages(*program, limits); !languages.empty()) {
    args.insert(args.end(), {"-l", languages});
  }
  const ProcessResult run = runTool(*program, args, limits.max_text_bytes, limits);
  if (run.timed_out) {
    result.error = timeoutText("Das Bild", limits.tool_time_limit);
    return result;
  }
  if (run.truncated) {
    result.error = tooMuchText("Das Bild", limits.max_text_bytes);
    return result;
  }
  if (!run.started || run.exit_code != 0) {
    result.error = "Das Bild lässt sich nicht lesen.";
    return result;
  }
  result.pages.push_back(run.output);
  return result;
}

}  // namespace sorterra
