#include "drafts/drafts_book.hpp"

#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "core/bounded_json.hpp"

namespace orvalen {
namespace {

// JSON text as the host writes it; text that came in as JSON is valid UTF-8 already,
// so replacing instead of throwing changes nothing.
std::string jsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The id of the n-th draft of a list in the earlier form, so that the ids sort as the
// list did.
std::string earlierFormId(std::size_t index) {
  char id[32];
  std::snprintf(id, sizeof id, "earlier-%06zu", index);
  return id;
}

}  // namespace

DraftsBook DraftsBook::fromFile(const Json& contents) {
  DraftsBook book;
  if (!contents.is_object()) return book;
  for (const auto& [key, member] : contents.items()) {
    Drafts drafts;
    if (member.is_object()) {
      for (const auto& [id, draft] : member.items()) {
        if (!draft.is_null()) drafts.emplace(id, jsonText(draft));
      }
    } else if (member.is_array()) {
      for (std::size_t index = 0; index < member.size(); ++index) {
        drafts.emplace(earlierFormId(index), jsonText(member[index]));
      }
    }
    if (!drafts.empty()) book.signIns_.emplace(key, std::move(drafts));
  }
  return book;
}

Json DraftsBook::page(const std::string& key, const std::string& after,
                      std::size_t maxBytes) const {
  Json drafts = Json::array();
  Json next = nullptr;
  const auto signIn = signIns_.find(key);
  if (signIn != signIns_.end()) {
    const Drafts& all = signIn->second;
    auto it = after.empty() ? all.begin() : all.upper_bound(after);
    std::size_t bytes = 0;
    for (; it != all.end(); ++it) {
      if (!drafts.empty() && bytes + it->second.size() > maxBytes) break;
      bytes += it->second.size();
      // The host wrote the text itself; one it cannot read back is left out.
      if (Result<Json> draft = parseBoundedJson(it->second)) {
        drafts.push_back({{"id", it->first}, {"draft", std::move(draft).value()}});
      }
    }
    if (it != all.end()) next = std::prev(it)->first;
  }
  return {{"drafts", std::move(drafts)}, {"next", std::move(next)}};
}

Status DraftsBook::apply(const std::string& key, const std::vector<DraftChange>& changes,
                         std::size_t maxFileBytes) {
  // What each change replaced, to put back when the whole is too large.
  std::vector<std::pair<std::string, std::optional<std::string>>> replaced;
  replaced.reserve(changes.size());
  {
    Drafts& drafts = signIns_[key];
    for (const DraftChange& change : changes) {
      const auto found = drafts.find(change.id);
      std::optional<std::string> before;
      if (found != drafts.end()) {
        before = std::move(found->second);
        drafts.erase(found);
      }
      replaced.emplace_back(change.id, std::move(before));
      if (!change.draft.is_null()) drafts.emplace(change.id, jsonText(change.draft));
    }
    if (drafts.empty()) signIns_.erase(key);
  }
  if (fileBytes() <= maxFileBytes) return success();

  Drafts& drafts = signIns_[key];
  for (auto undo = replaced.rbegin(); undo != replaced.rend(); ++undo) {
    drafts.erase(undo->first);
    if (undo->second) drafts.emplace(undo->first, std::move(*undo->second));
  }
  if (drafts.empty()) signIns_.erase(key);
  return Status::failure(ErrorKind::TooLarge, "Die Entwürfe sind zu groß zum Speichern (über " +
                                                  std::to_string(maxFileBytes / (1024 * 1024)) +
                                                  " MB).");
}

void DraftsBook::removeAll(const std::string& key) {
  signIns_.erase(key);
}

// {"key":{"id":draft,...},...}: the members' names written as JSON strings, the drafts
// as they are kept. No sign-in is kept without drafts.
std::size_t DraftsBook::fileBytes() const {
  if (signIns_.empty()) return 0;
  std::size_t bytes = 2 + (signIns_.size() - 1);
  for (const auto& [key, drafts] : signIns_) {
    bytes += jsonText(key).size() + 3 + (drafts.size() - 1);
    for (const auto& [id, text] : drafts) bytes += jsonText(id).size() + 1 + text.size();
  }
  return bytes;
}

std::string DraftsBook::fileText() const {
  std::string text;
  if (signIns_.empty()) return text;
  text.reserve(fileBytes());
  text += '{';
  for (auto signIn = signIns_.begin(); signIn != signIns_.end(); ++signIn) {
    if (signIn != signIns_.begin()) text += ',';
    text += jsonText(signIn->first);
    text += ":{";
    for (auto draft = signIn->second.begin(); draft != signIn->second.end(); ++draft) {
      if (draft != signIn->second.begin()) text += ',';
      text += jsonText(draft->first);
      text += ':';
      text += draft->second;
    }
    text += '}';
  }
  text += '}';
  return text;
}

}  // namespace orvalen
