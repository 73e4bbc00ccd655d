/*
 * Defines what a unit looks like as JSON, for checking, building and reading it. unitProblem is
 * the strict gate for units sent by clients, and unitToJson builds the same shape from a distilled
 * unit. The text and question readers are lenient: a missing member or one of another type reads
 * as empty text.
 */
#include "knowledge/unit_json.hpp"

namespace sorterra {

std::optional<std::string> unitProblem(const nlohmann::json& unit) {
  if (!unit.is_object()) return "ist kein JSON-Objekt.";
  const auto id = unit.find("id");
  // The order matters: get_ref throws on a value that is not a string, so the type is tested
  // first.
  if (id == unit.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
    return "»id« fehlt oder ist kein nicht-leerer Text.";
  }
  // Unlike the id, these two may be empty strings.
  for (const char* member : {"kind", "text"}) {
    const auto found = unit.find(member);
    if (found == unit.end() || !found->is_string()) {
      return std::string("»") + member + "« fehlt oder ist kein Text.";
    }
  }
  if (const auto question = unit.find("question");
      question != unit.end() && !question->is_string() && !question->is_null()) {
    return "»question« muss Text oder null sein.";
  }
  if (const auto tags = unit.find("tags"); tags != unit.end()) {
    if (!tags->is_array()) return "»tags« muss eine Liste von Texten sein.";
    for (const auto& tag : *tags) {
      if (!tag.is_string()) return "»tags« muss eine Liste von Texten sein.";
    }
  }
  if (const auto source = unit.find("source");
      source != unit.end() && !source->is_object() && !source->is_null()) {
    return "»source« muss ein Objekt sein.";
  }
  return std::nullopt;
}

nlohmann::json unitToJson(const DistilledUnit& unit, const std::string& id,
                          const std::string& source_name, bool paged) {
  nlohmann::json source = {{"source_name", source_name}};
  // Page 0 is the default of a unit that was given no page, so it is left out rather than sent.
  if (paged && unit.page > 0) source["page"] = unit.page;
  return {
      {"id", id},
      {"kind", unit.kind},
      {"text", unit.text},
      {"question", unit.question ? nlohmann::json(*unit.question) : nlohmann::json(nullptr)},
      {"tags", unit.tags},
      {"source", std::move(source)},
  };
}

// The fallback covers only a missing id. An id of another type makes value() throw, so the unit
// should have passed unitProblem.
std::string unitId(const nlohmann::json& unit) {
  return unit.value("id", std::string());
}

std::string unitText(const nlohmann::json& unit) {
  const auto text = unit.find("text");
  return text != unit.end() && text->is_string() ? text->get<std::string>() : std::string();
}

std::string unitQuestion(const nlohmann::json& unit) {
  const auto question = unit.find("question");
  return question != unit.end() && question->is_string() ? question->get<std::string>()
                                                         : std::string();
}

// Without a question the result starts with the separating blank.
std::string unitSearchText(const nlohmann::json& unit) {
  return unitQuestion(unit) + " " + unitText(unit);
}

// A negative indent gives a single line, and the `false` leaves umlauts as UTF-8 instead of
// escaping them. The default error handler would throw on invalid UTF-8.
std::string jsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sorterra
