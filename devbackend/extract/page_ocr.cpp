/*
 * Reads a scanned PDF page by letting pdftoppm draw it as a temporary PNG and passing that picture
 * to imageText. readPageByOcr looks up pdftoppm itself, so calling pageOcrAvailable first is not
 * required; it only borrows that function's message when the program is missing.
 */
#include "extract/page_ocr.hpp"

#include "extract/tool_run.hpp"
#include "extract/tool_text.hpp"
#include "sys/find_on_path.hpp"
#include "sys/temp_file.hpp"

namespace sorterra {

using orvalen::ErrorKind;
using orvalen::Failure;

orvalen::Status pageOcrAvailable() {
  if (!findOnPath("pdftoppm") || !tesseractAvailable()) {
    return Failure{ErrorKind::Unavailable,
                   "Gescannte Seiten brauchen pdftoppm (Paket poppler-utils) und Tesseract-OCR "
                   "für die Texterkennung."};
  }
  return orvalen::success();
}

orvalen::Result<std::string> readPageByOcr(const std::filesystem::path& pdf, std::size_t page,
                                           const std::filesystem::path& work_dir,
                                           const ExtractLimits& limits) {
  const auto pdftoppm = findOnPath("pdftoppm");
  if (!pdftoppm) return pageOcrAvailable().failed();
  // pdftoppm writes "<prefix>.png"; the file reserved here is that very name.
  TempFile picture(work_dir, ".png");
  if (!picture.valid() || !picture.finish()) {
    return Failure{ErrorKind::Io, "Für die Texterkennung fehlt Platz auf dem Datenträger."};
  }
  std::filesystem::path prefix = picture.path();
  // pdftoppm adds ".png" itself; with the extension left on, it would write "x.png.png" and the
  // reserved file would stay without a picture.
  prefix.replace_extension();
  const std::string number = std::to_string(page);
  // The same number as first and last page draws just that page.
  const ProcessResult drawn =
      runTool(*pdftoppm,
              {"-f", number, "-l", number, "-gray", "-png", "-scale-to",
               std::to_string(kOcrPagePixels), "-singlefile", pdf.string(), prefix.string()},
              64 * 1024, limits);
  if (!drawn.started || drawn.exit_code != 0) {
    return Failure{ErrorKind::InvalidData,
                   "Seite " + number + " ließ sich nicht als Bild zeichnen."};
  }
  return imageText(picture.path(), limits);
}

}  // namespace sorterra
