#include "preview/preview_job.hpp"

#include "http/event_stream.hpp"
#include "knowledge/ranking.hpp"
#include "knowledge/unit_ids.hpp"
#include "knowledge/unit_json.hpp"

namespace sorterra {

std::string sizeLabel(std::size_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " Bytes";
  if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KB";
  return std::to_string((bytes + 512 * 1024) / (1024 * 1024)) + " MB";
}

PreviewJob::PreviewJob(std::filesystem::path file, std::string name, UnitStore& store,
                       const ExtractLimits& limits)
    : file_(std::move(file)), name_(std::move(name)), store_(store), limits_(limits) {
  std::error_code unknown;
  bytes_ = static_cast<std::size_t>(std::filesystem::file_size(file_, unknown));
  if (unknown) bytes_ = 0;
}

bool PreviewJob::advance(httplib::DataSink& sink) {
  switch (step_) {
    case Step::Extract:
      return extract(sink);
    case Step::StartDistilling:
      step_ = Step::DistilPage;
      return sendEvent(sink, progressEvent("Einheiten werden destilliert…"));
    case Step::DistilPage:
      return distilPage(sink);
    case Step::Match:
      return match(sink);
    case Step::Finished:
      break;
  }
  sink.done();
  return true;
}

bool PreviewJob::extract(httplib::DataSink& sink) {
  if (!sendEvent(sink, progressEvent("Text wird ausgelesen…"))) return false;
  extraction_ = extractText(file_, name_, limits_);
  if (extraction_.error) {
    step_ = Step::Finished;
    return sendEvent(sink, errorEvent(*extraction_.error));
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
  distiller_.addPage(extraction_.pages[next_page_]);
  if (++next_page_ == pages) step_ = Step::Match;
  return true;
}

bool PreviewJob::match(httplib::DataSink& sink) {
  if (!sendEvent(sink, progressEvent("Abgleich mit der Wissensdatenbank…"))) return false;
  Distillation distillation = distiller_.finish();
  std::vector<nlohmann::json> units;
  units.reserve(distillation.units.size());
  for (const DistilledUnit& unit : distillation.units) {
    units.push_back(unitToJson(unit, newUnitId(), name_));
  }
  nlohmann::json duplicates = findDuplicates(units, store_.all());
  const auto pages = extraction_.pages.size();
  step_ = Step::Finished;
  return sendEvent(sink, {{"type", "done"},
                          {"source",
                           {{"source_name", name_},
                            {"format", formatName(extraction_.format)},
                            {"bytes", bytes_},
                            {"pages", pages}}},
                          {"units", units},
                          {"rejected_verbatim", distillation.rejected_verbatim},
                          {"pages", pages},
                          {"duplicates", std::move(duplicates)}});
}

}  // namespace sorterra
