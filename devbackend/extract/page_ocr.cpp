#include "extract/page_ocr.hpp"

#include "extract/tool_run.hpp"
#include "extract/tool_text.hpp"
#include "sys/find_on_path.hpp"
#include "sys/temp_file.hpp"

namespace sorterra {

std::optional<std::string> pageOcrMissing() {
  if (!findOnPath("pdftoppm") || !tesseractAvailable()) {
    return "Gescannte Seiten brauchen pdftoppm (Paket poppler-utils) und Tesseract-OCR für die "
           "Texterkennung.";
  }
  return std::nullopt;
}

PageText readPageByOcr(const std::filesystem::path& pdf, std::size_t page,
                       const std::filesystem::path& work_dir, const ExtractLimits& limits) {
  PageText result;
  const auto pdftoppm = findOnPath("pdftoppm");
  if (!pdftoppm) {
    result.error = pageOcrMissing();
    return result;
  }
  // pdftoppm writes "<prefix>.png"; the file reserved here is that very name.
  TempFile picture(work_dir, ".png");
  if (!picture.valid() || !picture.finish()) {
    result.error = "Für die Texterkennung fehlt Platz auf dem Datenträger.";
    return result;
  }
  std::filesystem::path prefix = picture.path();
  prefix.replace_extension();
  const std::string number = std::to_string(page);
  const ProcessResult drawn =
      runTool(*pdftoppm,
              {"-f", number, "-l", number, "-gray", "-png", "-scale-to",
               std::to_string(kOcrPagePixels), "-singlefile", pdf.string(), prefix.string()},
              64 * 1024, limits);
  if (!drawn.started || drawn.exit_code != 0) {
    result.error = "Seite " + number + " ließ sich nicht als Bild zeichnen.";
    return result;
  }
  ToolText read = imageText(picture.path(), limits);
  if (read.error) {
    result.error = std::move(read.error);
    return result;
  }
  if (!read.pages.empty()) result.text = std::move(read.pages.front());
  return result;
}

}  // namespace sorterra
