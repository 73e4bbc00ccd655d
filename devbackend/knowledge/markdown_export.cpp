/*
 * Writes all units into one Markdown string, each as a heading, its text and, where present, a
 * line of tags and one for the source. Unit text is escaped so that it cannot open headings or
 * lists of its own. Optional fields are tested for presence and type before they are read.
 */
#include "knowledge/markdown_export.hpp"

#include "knowledge/unit_json.hpp"
#include "text/blocks.hpp"
#include "text/utf8.hpp"

namespace sorterra {
namespace {

// A line that starts with a Markdown marker would change the document's structure.
std::string escapeLineStarts(const std::string& text) {
  std::string out;
  // True at the outset because the text is placed at the start of a line. "- Preis" becomes "\-
  // Preis", while a dash inside a line stays.
  bool line_start = true;
  for (const char c : text) {
    if (line_start && (c == '#' || c == '>' || c == '-' || c == '*' || c == '+' || c == '|')) {
      out += '\\';
    }
    out += c;
    line_start = c == '\n';
  }
  return out;
}

std::string heading(const nlohmann::json& unit) {
  // A heading must fit on one line, so blanks are collapsed first. Without a question the kind
  // serves, and without a kind "Einheit".
  const std::string question = collapseBlanks(unitQuestion(unit));
  if (!question.empty()) return question;
  const std::string kind = collapseBlanks(unit.value("kind", std::string()));
  return kind.empty() ? "Einheit" : capitaliseFirst(kind);
}

}  // namespace

std::string exportMarkdown(const std::vector<nlohmann::json>& units) {
  std::string out =
      "# Wissensdatenbank\n\n" + std::to_string(units.size()) + " Wissens-Einheiten\n";
  for (const auto& unit : units) {
    out += "\n## " + escapeLineStarts(heading(unit)) + "\n\n";
    out += escapeLineStarts(unitText(unit)) + "\n";
    if (const auto tags = unit.find("tags");
        tags != unit.end() && tags->is_array() && !tags->empty()) {
      // The label also keeps the first "#" away from the line start, where it could be read as a
      // heading.
      out += "\nTags:";
      for (const auto& tag : *tags) {
        // Entries that are not strings are passed over.
        if (tag.is_string()) out += " #" + collapseBlanks(tag.get<std::string>());
      }
      out += "\n";
    }
    if (const auto source = unit.find("source"); source != unit.end() && source->is_object()) {
      const auto name = source->find("source_name");
      if (name != source->end() && name->is_string() && !name->get<std::string>().empty()) {
        out += "\nQuelle: " + collapseBlanks(name->get<std::string>()) + "\n";
      }
    }
  }
  return out;
}

}  // namespace sorterra
