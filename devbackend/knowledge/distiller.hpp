#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/tags.hpp"

namespace sorterra {

struct DistilledUnit {
  std::string kind;
  std::string text;
  std::optional<std::string> question;
  std::vector<std::string> tags;
  std::size_t page = 0;  // the page it came from, counted from 1 in the order given
};

struct Distillation {
  std::vector<DistilledUnit> units;
  int rejected_verbatim = 0;
};

// Turns extracted text into knowledge units, page by page: questions followed by their
// answer become question units, explaining sentences definitions, other sentences with
// information facts. Every unit is a condensed sentence of at most kMaxUnitWords words;
// longer passages are counted as rejected instead of being copied.
class Distiller {
 public:
  void addPage(std::string_view page);
  // Tags need the whole document, so they are given out at the end.
  Distillation finish();

 private:
  void propose(std::string_view kind, std::string text, std::optional<std::string> question);

  std::vector<DistilledUnit> units_;
  std::set<std::string> seen_texts_;
  TermCounter terms_;
  int rejected_verbatim_ = 0;
  std::size_t page_ = 0;
};

}  // namespace sorterra
