#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "knowledge/distiller.hpp"

namespace sorterra {

// What is wrong with a unit that a client sends, as a German sentence, or nothing.
// A unit needs the strings id (not empty), kind and text; question is a string or null,
// tags an array of strings, source an object. Other members are kept as they come.
std::optional<std::string> unitProblem(const nlohmann::json& unit);

// A unit as the protocol sends it, with its origin: the file, and for a file of pages
// (`paged`: a PDF, a presentation) the page it stands on, as `source.page`.
nlohmann::json unitToJson(const DistilledUnit& unit, const std::string& id,
                          const std::string& source_name, bool paged = false);

std::string unitId(const nlohmann::json& unit);
std::string unitText(const nlohmann::json& unit);
// The question, or the empty text for a plain fact.
std::string unitQuestion(const nlohmann::json& unit);
// What a search compares against: question and text.
std::string unitSearchText(const nlohmann::json& unit);

// JSON text for the wire; invalid UTF-8 from a stored unit becomes U+FFFD, never an error.
std::string jsonText(const nlohmann::json& value, int indent = -1);

}  // namespace sorterra
