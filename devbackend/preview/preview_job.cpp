/*
 * Turns one file into proposed knowledge units while reporting progress as events. advance() runs
 * a small state machine: read the text, try OCR on pages without any, distil page by page, then
 * compare the units with the stored ones. Each step sends its label before the slow work, so the
 * client sees what is going on, and leaves the next step in step_. A false return means that an
 * event could not be written; a file that cannot be used ends with an error event instead.
 */
#include "preview/preview_job.hpp"

#include <algorithm>

#include "extract/page_ocr.hpp"
#include "http/event_stream.hpp"
#include "knowledge/ranking.hpp"
#include "knowledge/unit_ids.hpp"
#include "knowledge/unit_json.hpp"

namespace sorterra {

// Rounds to the nearest unit by adding half of it first: 1536 bytes give "2 KB". The unit is
// chosen before rounding, so one byte less than a mebibyte reads "1024 KB".
std::string sizeLabel(std::size_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " Bytes";
  if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KB";
  return std::to_string((bytes + 512 * 1024) / (1024 * 1024)) + " MB";
}

PreviewJob::PreviewJob(std::filesystem::path file, std::string name, UnitStore& store,
                       const ExtractLimits& limits)
    : file_(std::move(file)), name_(std::move(name)), store_(store), limits_(limits) {
  // The overload with an error code does not throw; on failure it returns the largest value, which
  // must not be reported as a size.
  std::error_code unknown;
  bytes_ = static_cast<std::size_t>(std::filesystem::file_size(file_, unknown));
  if (unknown) bytes_ = 0;
}

bool PreviewJob::advance(httplib::DataSink& sink) {
  switch (step_) {
    case Step::Extract:
      return extract(sink);
    case Step::ReadScan:
      return readScan(sink);
    case Step::StartDistilling:
      // A step of its own, so that this label is sent before the first page is distilled; for a
      // file of one page it is the only one about distilling.
      step_ = Step::DistilPage;
      return sendEvent(sink, progressEvent("Einheiten werden destilliert…"));
    case Step::DistilPage:
      return distilPage(sink);
    case Step::Match:
      return match(sink);
    case Step::Finished:
      break;
  }
  // Reached by the call after the last event, which closes the stream.
  sink.done();
  return true;
}

bool PreviewJob::extract(httplib::DataSink& sink) {
  if (!sendEvent(sink, progressEvent("Text wird ausgelesen…"))) return false;
  orvalen::Result<Extraction> extracted = extractText(file_, name_, limits_);
  if (!extracted) {
    step_ = Step::Finished;
    return sendEvent(sink, errorEvent(extracted.error()));
  }
  extraction_ = std::move(extracted).value();
  if (extraction_.blank_pages.empty()) {
    step_ = Step::StartDistilling;
    return true;
  }
  // Without OCR the job goes on with the pages that have text; the reason travels along as
  // ocr_note_, and the blank pages count as empty.
  if (const orvalen::Status available = pageOcrAvailable(); !available) {
    ocr_note_ = available.error();
    return afterScans(sink);
  }
  step_ = Step::ReadScan;
  return true;
}

bool PreviewJob::readScan(httplib::DataSink& sink) {
  const std::vector<std::size_t>& scans = extraction_.blank_pages;
  // Reads at most kMaxOcrPages scans, one per call. Blank pages past that limit keep their empty
  // text and are counted in afterScans().
  if (next_scan_ == std::min(scans.size(), kMaxOcrPages)) {
    if (scans.size() > kMaxOcrPages) {
      ocr_note_ = "Nur die ersten " + std::to_string(kMaxOcrPages) +
                  " Seiten ohne Text wurden per Texterkennung gelesen.";
    }
    return afterScans(sink);
  }
  const std::size_t page = scans[next_scan_++];
  const std::string label = "Seite " + std::to_string(page + 1) + " von " +
                            std::to_string(extraction_.pages.size()) + ": Texterkennung…";
  if (!sendEvent(sink, progressEvent(label))) return false;
  // Page indexes count from zero here, while readPageByOcr() gets the number that the label shows.
  orvalen::Result<std::string> read = readPageByOcr(file_, page + 1, file_.parent_path(), limits_);
  if (!read) {
    // A page that fails does not end the job, and the first reason is kept, not one for each page.
    if (!ocr_note_) ocr_note_ = read.error();
  } else if (pageHasText(read.value())) {
    // Filled in at its own index, so distilling still meets the pages in document order.
    extraction_.pages[page] = std::move(read).value();
    ++ocr_pages_;
  }
  return true;
}

// Every page without text that OCR did not fill counts as empty; a PDF with no text
// at all is not read.
bool PreviewJob::afterScans(httplib::DataSink& sink) {
  // Cannot go below zero: ocr_pages_ grows at most once for each blank page. With 5 blank pages
  // and 3 filled by OCR, 2 are empty.
  empty_pages_ = extraction_.blank_pages.size() - ocr_pages_;
  const bool anyText = std::any_of(extraction_.pages.begin(), extraction_.pages.end(),
                                   [](const std::string& page) { return pageHasText(page); });
  if (!anyText) {
    step_ = Step::Finished;
    return sendEvent(sink, errorEvent("In »" + name_ + "« steht kein lesbarer Text." +
                                      (ocr_note_ ? " " + *ocr_note_ : std::string())));
  }
  step_ = Step::StartDistilling;
  return true;
}

bool PreviewJob::distilPage(httplib::DataSink& sink) {
  const std::size_t pages = extraction_.pages.size();
  if (pages > 1) {
    const std::string label =
        "Seite " + std::to_string(next_page_ + 1) + " von " + std::to_string(pages) + "…";
    if (!sendEvent(sink, progressEvent(label))) return false;
  }
  // One page per call; the distiller gathers them, and match() calls finish() only after the last
  // has been added.
  distiller_.addPage(extraction_.pages[next_page_]);
  if (++next_page_ == pages) step_ = Step::Match;
  return true;
}

bool PreviewJob::match(httplib::DataSink& sink) {
  if (!sendEvent(sink, progressEvent("Abgleich mit der Wissensdatenbank…"))) return false;
  Distillation distillation = distiller_.finish();
  const bool paged =
      extraction_.format == FileFormat::Pdf || extraction_.format == FileFormat::Slides;
  std::vector<nlohmann::json> units;
  units.reserve(distillation.units.size());
  for (const DistilledUnit& unit : distillation.units) {
    units.push_back(unitToJson(unit, newUnitId(), name_, paged));
  }
  const auto stored = store_.all();
  // Without the stored units there is nothing to compare with, so the job ends with an error and
  // proposes no units.
  if (!stored) {
    step_ = Step::Finished;
    return sendEvent(sink, errorEvent("Interner Fehler in sorterra-dev: " + stored.error()));
  }
  nlohmann::json duplicates = findDuplicates(units, stored.value());
  const auto pages = extraction_.pages.size();
  step_ = Step::Finished;
  nlohmann::json done = {{"type", "done"},
                         {"source",
                          {{"source_name", name_},
                           {"format", formatName(extraction_.format)},
                           {"bytes", bytes_},
                           {"pages", pages}}},
                         {"units", units},
                         {"rejected_verbatim", distillation.rejected_verbatim},
                         {"pages", pages},
                         {"ocr_pages", ocr_pages_},
                         {"empty_pages", empty_pages_},
                         {"duplicates", std::move(duplicates)}};
  // The key is there only if OCR was unavailable, failed on a page or stopped at its limit.
  if (ocr_note_) done["ocr_note"] = *ocr_note_;
  return sendEvent(sink, done);
}

}  // namespace sorterra
