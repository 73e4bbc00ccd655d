#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "drafts/drafts_book.hpp"

namespace orvalen {

// The review drafts file of the page, kept on a thread of its own: the file is read once,
// when it is first asked for, and held as a DraftsBook; every change is applied to
// that and the file written anew, atomically. Changes that arrive while a write is
// under way are written together by the next one. Each call answers once its change
// is on the disk; nothing of it happens on the window's thread.
class DraftsService {
 public:
  // An empty `file` (the data folder is unknown) makes every call fail with
  // `unknownFolder`.
  DraftsService(std::filesystem::path file, std::string unknownFolder);
  // Writes what is still to be written before it goes.
  ~DraftsService();
  DraftsService(const DraftsService&) = delete;
  DraftsService& operator=(const DraftsService&) = delete;

  // Most text of drafts in one answer, far below what one message to the page may hold.
  static constexpr std::size_t kPageBytes = 4 * 1024 * 1024;

  // One page of the sign-in's drafts (DraftsBook::page).
  void load(std::string key, std::string after, Responder respond);
  void save(std::string key, std::vector<DraftChange> changes, Responder respond);
  void removeAll(std::string key, Responder respond);

 private:
  // The book, read from the file the first time; on the service's thread only.
  Result<DraftsBook*> book();
  // Answers `respond` once the book is on the disk.
  void writeSoon(Responder respond);
  void write();

  const std::filesystem::path file_;
  const std::string unknownFolder_;
  // The members below are touched on the worker's thread only.
  std::optional<DraftsBook> book_;
  std::vector<Responder> waitingForWrite_;
  bool writePosted_ = false;
  // Last: its thread ends before the members above go.
  BackgroundWorker worker_;
};

}  // namespace orvalen
