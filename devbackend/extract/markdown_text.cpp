#include "extract/markdown_text.hpp"

#include <utility>
#include <vector>

#include "text/blocks.hpp"

namespace sorterra {
namespace {

// Removing "\r" as well lets files with Windows line ends pass the checks below. Indentation is
// lost, so nested list items come out on one level.
std::string_view trimLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// Accepts "---", "***" and also "- - -". Expects a trimmed line, because the first character is
// taken as the marker.
bool isRule(std::string_view line) {
  if (line.size() < 3) return false;
  const char marker = line[0];
  if (marker != '-' && marker != '*' && marker != '_') return false;
  for (const char c : line) {
    if (c != marker && c != ' ') return false;
  }
  return true;
}

std::size_t headingLevel(std::string_view line) {
  std::size_t level = 0;
  while (level < line.size() && line[level] == '#') ++level;
  // "## Preise" gives 2. "#tag" (no blank), seven marks, or marks with nothing after them give 0
  // and are treated as ordinary text.
  return level > 0 && level <= 6 && level < line.size() && line[level] == ' ' ? level : 0;
}

// Where the next link's "](" and its ")" are. Each "[" of a line asks; the answer
// holds until the line is read past it, so a line of brackets costs one pass and not
// one pass per bracket.
class LinkEnds {
 public:
  explicit LinkEnds(std::string_view line) : line_(line) {}

  // The "](" and ")" of a link whose text starts after `open`; npos when there is none.
  std::pair<std::size_t, std::size_t> after(std::size_t open) {
    if (!searched_ || (close_ != std::string_view::npos && close_ < open)) {
      close_ = line_.find("](", open);
      searched_ = true;
    }
    if (close_ == std::string_view::npos) return {close_, close_};
    // No ")" after an earlier "](" means none after this one either.
    if (!paren_searched_ || (paren_ != std::string_view::npos && paren_ < close_)) {
      paren_ = line_.find(')', close_);
      paren_searched_ = true;
    }
    return {close_, paren_};
  }

 private:
  std::string_view line_;
  bool searched_ = false;
  bool paren_searched_ = false;
  std::size_t close_ = std::string_view::npos;
  std::size_t paren_ = std::string_view::npos;
};

// [text](target) and ![alt](target) give their text; `code`, **, __ and * lose their marks.
std::string inlineText(std::string_view line) {
  std::string out;
  LinkEnds links(line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((c == '[' || (c == '!' && i + 1 < line.size() && line[i + 1] == '['))) {
      const std::size_t open = c == '!' ? i + 1 : i;
      const auto [close, end] = links.after(open);
      if (end != std::string_view::npos) {
        // The link's text holds no "](" of its own: its brackets are plain text.
        out += inlineText(line.substr(open + 1, close - open - 1));
        i = end;
        continue;
      }
    }
    if (c == '`' || c == '*') continue;
    if (c == '_' && i + 1 < line.size() && line[i + 1] == '_') {
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// Matches the line "|---|:--:|" under a table header. A row with nothing but empty cells matches
// too and is dropped with it.
bool isTableSeparator(std::string_view line) {
  for (const char c : line) {
    if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
  }
  return true;
}

std::string tableRow(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t pos = 0;
  // The comparison includes the end, so that the piece after a final bar is visited as well. For
  // "|a|" the pieces are "", "a" and ""; the empty ones are not kept.
  while (pos <= line.size()) {
    const std::size_t bar = std::min(line.find('|', pos), line.size());
    std::string cell = collapseBlanks(inlineText(line.substr(pos, bar - pos)));
    if (!cell.empty()) cells.push_back(std::move(cell));
    pos = bar + 1;
  }
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The cells "Lead", "Kontakt" and "neu" become "Lead: Kontakt, neu".
    row += i == 0 ? "" : (i == 1 ? ": " : ", ");
    row += cells[i];
  }
  return row;
}

}  // namespace

std::string markdownToText(std::string_view markdown) {
  std::string text;
  bool in_code = false;
  std::size_t pos = 0;
  while (pos < markdown.size()) {
    const std::size_t newline = std::min(markdown.find('\n', pos), markdown.size());
    std::string_view line = trimLine(markdown.substr(pos, newline - pos));
    pos = newline + 1;
    if (line.starts_with("```") || line.starts_with("~~~")) {
      // Either fence toggles the state, whichever opened it. Without a closing fence the rest of
      // the document counts as code and is left out.
      in_code = !in_code;
      text += '\n';
      continue;
    }
    if (in_code) continue;
    while (line.starts_with(">")) line = trimLine(line.substr(1));
    // Rules must be tested before list items, as "* * *" also starts with "* ".
    if (isRule(line)) {
      text += "\n\n";
    } else if (const std::size_t level = headingLevel(line); level > 0) {
      text += "\n\n" + inlineText(trimLine(line.substr(level))) + "\n\n";
    } else if (line.starts_with("|")) {
      if (!isTableSeparator(line)) text += "\n\n" + tableRow(line) + "\n\n";
    } else if (line.starts_with("* ") || line.starts_with("+ ") || line.starts_with("- ")) {
      // Kept as a list marker, which inlineText would take for emphasis.
      text += "- " + inlineText(line.substr(2)) + "\n";
    } else {
      text += inlineText(line) + "\n";
    }
  }
  return text;
}

}  // namespace sorterra
