#include "extract/tool_text.hpp"

#include "sys/find_on_path.hpp"
#include "sys/run_process.hpp"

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
std::string ocrLanguages(const std::filesystem::path& program) {
  static const std::string languages = [&program] {
    const ProcessResult listed = runProcess(program, {"--list-langs"}, 64 * 1024, kListTimeLimit);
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

}  // namespace

ToolText pdfPages(const std::filesystem::path& file, std::size_t max_text,
                  std::chrono::milliseconds time_limit) {
  ToolText result;
  const auto program = findOnPath("pdftotext");
  if (!program) {
    result.error = "PDF-Dateien brauchen pdftotext (Paket poppler-utils), das hier fehlt.";
    return result;
  }
  const ProcessResult run =
      runProcess(*program, {"-enc", "UTF-8", "-q", file.string(), "-"}, max_text, time_limit);
  if (run.timed_out) {
    result.error = timeoutText("Die PDF-Datei", time_limit);
    return result;
  }
  if (run.truncated) {
    result.error = tooMuchText("Die PDF-Datei", max_text);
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

ToolText imageText(const std::filesystem::path& file, std::size_t max_text,
                   std::chrono::milliseconds time_limit) {
  ToolText result;
  const auto program = findOnPath("tesseract");
  if (!program) {
    result.error = "Bilder brauchen Tesseract-OCR, das hier nicht installiert ist.";
    return result;
  }
  std::vector<std::string> args = {file.string(), "stdout"};
  if (const std::string languages = ocrLanguages(*program); !languages.empty()) {
    args.insert(args.end(), {"-l", languages});
  }
  const ProcessResult run = runProcess(*program, args, max_text, time_limit);
  if (run.timed_out) {
    result.error = timeoutText("Das Bild", time_limit);
    return result;
  }
  if (run.truncated) {
    result.error = tooMuchText("Das Bild", max_text);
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
