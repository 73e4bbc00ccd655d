/*
 * Answers load, save and remove calls by posting each as a job to the worker, so that only its
 * thread touches the book. A load is answered straight from the book. Save and remove change the
 * book in memory first and leave their responder waiting for a write, which answers all that wait
 * at once.
 */
#include "drafts/drafts_service.hpp"

#include <utility>

#include "drafts/drafts_file.hpp"

namespace orvalen {

DraftsService::DraftsService(std::filesystem::path file, std::string unknownFolder)
    : file_(std::move(file)), unknownFolder_(std::move(unknownFolder)) {}

DraftsService::~DraftsService() {
  worker_.stop();
}

// When the read fails, `book_` stays empty and the next call tries again. The pointer refers to
// the member, so it is valid only as long as the service.
Result<DraftsBook*> DraftsService::book() {
  if (file_.empty()) return Failure{ErrorKind::Unavailable, unknownFolder_};
  if (!book_) {
    const Json contents = ORVALEN_TRY(readDraftsFile(file_));
    book_ = DraftsBook::fromFile(contents);
  }
  return &*book_;
}

void DraftsService::load(std::string key, std::string after, Responder respond) {
  worker_.post(
      [this, key = std::move(key), after = std::move(after), respond = std::move(respond)] {
        const Result<DraftsBook*> drafts = book();
        if (!drafts) return respond(drafts.failed());
        respond(drafts.value()->page(key, after, kPageBytes));
      });
}

void DraftsService::save(std::string key, std::vector<DraftChange> changes, Responder respond) {
  worker_.post([this, key = std::move(key), changes = std::move(changes),
                respond = std::move(respond)]() mutable {
    const Result<DraftsBook*> drafts = book();
    if (!drafts) return respond(drafts.failed());
    // A refused change is answered at once and causes no write.
    if (Status applied = drafts.value()->apply(key, changes, kMaxDraftsFileBytes); !applied) {
      return respond(std::move(applied).failed());
    }
    writeSoon(std::move(respond));
  });
}

void DraftsService::removeAll(std::string key, Responder respond) {
  worker_.post([this, key = std::move(key), respond = std::move(respond)]() mutable {
    const Result<DraftsBook*> drafts = book();
    if (!drafts) return respond(drafts.failed());
    drafts.value()->removeAll(key);
    writeSoon(std::move(respond));
  });
}

// The write goes behind the jobs posted so far, so that changes arriving together are
// written once.
void DraftsService::writeSoon(Responder respond) {
  // Three saves posted together: the first posts the write behind the other two, they only join
  // the list, and one write answers all three.
  waitingForWrite_.push_back(std::move(respond));
  if (writePosted_) return;
  writePosted_ = true;
  worker_.post([this] { write(); });
}

void DraftsService::write() {
  // Must be reset, or later changes would wait for a write that nobody posts.
  writePosted_ = false;
  const Status written = writeDraftsFile(file_, book_->fileText());
  std::vector<Responder> waiting = std::move(waitingForWrite_);
  // A moved-from vector has no specified contents, so it is emptied explicitly.
  waitingForWrite_.clear();
  for (const Responder& respond : waiting) {
    respond(written ? Result<Json>(Json(nullptr)) : Result<Json>(written.failed()));
  }
}

}  // namespace orvalen
