#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <filesystem>
#include "extract/text_extractor.hpp"
#include "knowledge/distiller.hpp"
#include "store/unit_store.hpp"

namespace sorterra {

// A file size as the progress events give it: "12 KB", "3 MB".
std::string sizeLabel(std::size_t bytes);

// Processes one uploaded file while its event stream is written: each call of
// advance() announces the next step with a progress event, then does it. The last
// event is "done" with the proposed units, or "error" when the file cannot be read.
// It runs in a preview's worker process (preview_worker.hpp).
class PreviewJob {
 public:
  // `file` as uploaded under the client's `name`.
  PreviewJob(std::filesystem::path file, std::string name, UnitStore& store,
             const ExtractLimits& limits);

  // Does one step; false when the events can no longer be written.
  bool advance(httplib::DataSink& sink);

 private:
  enum class Step { Extract, ReadScan, StartDistilling, DistilPage, Match, Finished };

  bool extract(httplib::DataSink& sink);
  // The scanned pages of a PDF, one at a time by OCR, then on to distilling.
  bool readScan(httplib::DataSink& sink);
  bool afterScans(httplib::DataSink& sink);
  bool distilPage(httplib::DataSink& sink);
  bool match(httplib::DataSink& sink);

  std::filesystem::path file_;
  std::string name_;
  UnitStore& store_;
  ExtractLimits limits_;
  Step step_ = Step::Extract;
  std::size_t bytes_ = 0;
  Extraction extraction_;
  std::size_t next_page_ = 0;
  Distiller distiller_;
  // Of the scanned pages: the next to read, those read by OCR, those that gave no text,
  // and why some were not read.
  std::size_t next_scan_ = 0;
  std::size_t ocr_pages_ = 0;
  std::size_t empty_pages_ = 0;
  std::optional<std::string> ocr_note_;
};

}  // namespace sorterra
