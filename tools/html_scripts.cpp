/*
 * Walks an HTML text once from left to right and collects the bodies of script elements that have
 * no src attribute. The main loop jumps from one "<" to the next, steps over comments, lets
 * readStartTag find where a script's body begins, and takes everything up to the closing tag. The
 * position only moves forward, and unfinished markup sends it to the end of the text, so the loops
 * end on broken input too.
 */
#include "html_scripts.hpp"

#include <algorithm>
#include <cctype>

namespace orvalen::tools {
namespace {

// Only the text is lowered, so the prefix must be given in lower case. The min keeps the
// subtraction from wrapping when the position is past the end.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - std::min(at, text.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  }
  return true;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the attributes of a start tag beginning after its name; returns the position
// after ">" and whether a "src" attribute was among them.
std::size_t readStartTag(std::string_view html, std::size_t pos, bool& hasSrc) {
  hasSrc = false;
  while (pos < html.size()) {
    while (pos < html.size() && (isSpace(html[pos]) || html[pos] == '/')) ++pos;
    if (pos >= html.size()) break;
    if (html[pos] == '>') return pos + 1;
    const std::size_t nameStart = pos;
    while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' &&
           html[pos] != '/') {
      ++pos;
    }
    std::string name(html.substr(nameStart, pos - nameStart));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The whole name is compared, so "data-src" does not count.
    if (name == "src") hasSrc = true;
    while (pos < html.size() && isSpace(html[pos])) ++pos;
    if (pos < html.size() && html[pos] == '=') {
      ++pos;
      while (pos < html.size() && isSpace(html[pos])) ++pos;
      if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
        // A quoted value is skipped up to its matching quote, so the ">" in data-x="a>b" does not
        // end the tag.
        const char quote = html[pos++];
        const std::size_t end = html.find(quote, pos);
        pos = end == std::string_view::npos ? html.size() : end + 1;
      } else {
        while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '>') ++pos;
      }
    }
  }
  return html.size();
}

}  // namespace

std::vector<std::string> inlineScripts(std::string_view html) {
  std::vector<std::string> scripts;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const std::size_t lt = html.find('<', pos);
    if (lt == std::string_view::npos) break;
    if (html.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", lt + 4);
      pos = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    // The character after the seven of "<script" must end the name, which keeps "<scripts>" out.
    if (startsWithNoCase(html, lt, "<script") && (lt + 7 >= html.size() || isSpace(html[lt + 7]) ||
                                                  html[lt + 7] == '>' || html[lt + 7] == '/')) {
      bool hasSrc = false;
      const std::size_t bodyStart = readStartTag(html, lt + 7, hasSrc);
      // Within a script "<" and "<!--" are plain text; only "</script" ends the body.
      std::size_t bodyEnd = bodyStart;
      while (bodyEnd < html.size() && !startsWithNoCase(html, bodyEnd, "</script")) ++bodyEnd;
      if (!hasSrc) scripts.emplace_back(html.substr(bodyStart, bodyEnd - bodyStart));
      pos = bodyEnd;
      continue;
    }
    pos = lt + 1;
  }
  return scripts;
}

}  // namespace orvalen::tools
