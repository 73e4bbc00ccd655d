#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// One change of a sign-in's drafts: the draft of the page's item `id` stored anew, or
// removed when `draft` is null.
struct DraftChange {
  std::string id;
  Json draft;
};

// The drafts file as the host holds it between writes: per sign-in, the JSON text of
// each item's draft. A change touches only its items' texts, and the file's text is
// put together from them without writing any draft anew.
class DraftsBook {
 public:
  DraftsBook() = default;
  // From the file's object. A sign-in's member in the earlier form (a list of drafts)
  // becomes one draft per entry, in the list's order; members of another form are
  // dropped, as a damaged file is.
  static DraftsBook fromFile(const Json& contents);

  // Drafts of the sign-in after the item `after` ("" for the first), in id order, as
  // {"drafts": [{"id", "draft"}...], "next": id | null}: as many as fit in `maxBytes`
  // of text, and always one when there is one. `next` names the last one when more
  // follow.
  Json page(const std::string& key, const std::string& after, std::size_t maxBytes) const;

  // Applies the changes in order; when the file would grow beyond `maxFileBytes`,
  // none of them is kept and the failure says so.
  Status apply(const std::string& key, const std::vector<DraftChange>& changes,
               std::size_t maxFileBytes);
  void removeAll(const std::string& key);

  // The file's text, "" when no draft is left; exactly fileBytes() long.
  std::string fileText() const;
  std::size_t fileBytes() const;

 private:
  using Drafts = std::map<std::string, std::string>;  // item id -> draft text
  std::map<std::string, Drafts> signIns_;
};

}  // namespace orvalen
