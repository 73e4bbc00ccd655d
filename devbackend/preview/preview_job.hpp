#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "extract/text_extractor.hpp"
#include "knowledge/distiller.hpp"
#include "preview/upload.hpp"
#include "store/unit_store.hpp"

namespace sorterra {

// Processes one uploaded file while its event stream is written: each call of
// advance() announces the next step with a progress event, then does it. The last
// event is "done" with the proposed units, or "error" when the file cannot be read.
class PreviewJob {
 public:
  PreviewJob(Upload upload, UnitStore& store, const ExtractLimits& limits);

  // Does one step; false when the client has gone.
  bool advance(httplib::DataSink& sink);

 private:
  enum class Step { Receive, Extract, StartDistilling, DistilPage, Match, Finished };

  bool extract(httplib::DataSink& sink);
  bool distilPage(httplib::DataSink& sink);
  bool match(httplib::DataSink& sink);

  Upload upload_;
  UnitStore& store_;
  ExtractLimits limits_;
  Step step_ = Step::Receive;
  std::size_t bytes_ = 0;
  Extraction extraction_;
  std::size_t next_page_ = 0;
  Distiller distiller_;
};

}  // namespace sorterra
