/*
 * Keeps the page's token in the secret store, or in memory once the store has reported itself
 * unavailable; that switch lasts as long as the service. Calls become jobs on one worker thread,
 * which alone uses the store, the memory copy and their flags, so these need no lock. Only the
 * outcome of the early read crosses threads, under its own mutex.
 */
#include "credential/credential_service.hpp"

#include <string>

namespace orvalen {
namespace {

Result<Json> failed(const Failure& failure) {
  return Result<Json>(failure);
}

Json tokenAnswer(const std::optional<std::string>& token) {
  return token ? Json(*token) : Json(nullptr);
}

}  // namespace

CredentialService::CredentialService(std::unique_ptr<SecretStore> store)
    : store_(std::move(store)) {}

// Asking also switches: an Unavailable failure records the reason that later jobs test first.
// Other kinds change nothing and go back to the caller.
bool CredentialService::fallsBackToMemory(const Failure& failure) {
  if (failure.kind != ErrorKind::Unavailable) return false;
  unavailableReason_ = failure.message;
  return true;
}

void CredentialService::readAhead() {
  worker_.post([this] {
    readAhead_ = store_->read();
    std::optional<bool> found;
    // Tests the Result inside the optional; a failure other than Unavailable leaves `found` empty,
    // meaning unknown.
    if (*readAhead_) {
      found = readAhead_->value().has_value();
    } else if (readAhead_->failed().kind == ErrorKind::Unavailable) {
      found = false;  // nothing can have been kept, so nobody is signed in
    }
    // Locked only after the store has answered; held during the read, it would keep tokenStored()
    // waiting past its patience.
    const std::lock_guard lock(aheadMutex_);
    aheadDone_ = true;
    aheadFound_ = found;
    aheadEnded_.notify_all();
  });
}

std::optional<bool> CredentialService::tokenStored(std::chrono::milliseconds patience) {
  std::unique_lock lock(aheadMutex_);
  if (!aheadEnded_.wait_for(lock, patience, [this] { return aheadDone_; })) return std::nullopt;
  return aheadFound_;
}

Result<std::optional<std::string>> CredentialService::readStore() {
  if (!readAhead_) return store_->read();
  auto ahead = std::move(*readAhead_);
  // Emptied even when the early read failed, so the next read asks the store anew.
  readAhead_.reset();
  return ahead;
}

void CredentialService::read(Responder respond) {
  worker_.post([this, respond = std::move(respond)] {
    if (unavailableReason_) return respond(tokenAnswer(memory_));
    auto token = readStore();
    if (token) {
      storeAnswered_ = true;
      return respond(tokenAnswer(token.value()));
    }
    if (fallsBackToMemory(token.failed())) return respond(tokenAnswer(memory_));
    respond(failed(token.failed()));
  });
}

void CredentialService::write(std::string token, Responder respond) {
  if (token.empty()) {
    return respond(
        Failure{ErrorKind::InvalidArgument,
                "Ein leeres Zugangstoken wird nicht gespeichert; zum Abmelden wird es entfernt."});
  }
  worker_.post([this, secret = std::move(token), respond = std::move(respond)]() mutable {
    // Dropped before the store is asked, so even a failed write leaves no old answer behind.
    readAhead_.reset();
    if (!unavailableReason_) {
      const auto written = store_->write(secret);
      if (written) {
        storeAnswered_ = true;
        return respond(Json(nullptr));
      }
      if (!fallsBackToMemory(written.failed())) return respond(failed(written.failed()));
    }
    // Reached when the store was already known to be missing or this very write found it so; both
    // count as success.
    memory_ = std::move(secret);
    respond(Json(nullptr));
  });
}

void CredentialService::remove(Responder respond) {
  worker_.post([this, respond = std::move(respond)] {
    readAhead_.reset();
    memory_.reset();
    if (!unavailableReason_) {
      const auto removed = store_->remove();
      if (removed) {
        storeAnswered_ = true;
      } else if (!fallsBackToMemory(removed.failed())) {
        return respond(failed(removed.failed()));
      }
    }
    respond(Json(nullptr));
  });
}

void CredentialService::keeping(Responder respond) {
  worker_.post([this, respond = std::move(respond)] {
    // Asked before any other call: one read tells whether there is a store.
    if (!unavailableReason_ && !storeAnswered_) {
      // The read begun at start tells as well, and stays for the page's first read.
      const auto probe = readAhead_ ? *readAhead_ : store_->read();
      if (probe) {
        storeAnswered_ = true;
      } else {
        fallsBackToMemory(probe.failed());
      }
    }
    if (unavailableReason_) {
      return respond(Json{{"remembered", false}, {"reason", *unavailableReason_}});
    }
    respond(Json{{"remembered", true}});
  });
}

}  // namespace orvalen
