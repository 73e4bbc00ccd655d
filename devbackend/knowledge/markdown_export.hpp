#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sorterra {

// The knowledge base as one Markdown document: a section per unit, headed by its
// question or else its kind, with its text, tags and source.
std::string exportMarkdown(const std::vector<nlohmann::json>& units);

}  // namespace sorterra
