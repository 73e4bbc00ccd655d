/*
 * Walks through the HTML from front to back, copying what lies between tags and turning tags into
 * line breaks, blanks or list dashes. Comments and the content of skipped elements are jumped over
 * by moving the position past their end. There is no tree and no check of nesting, so each tag is
 * judged by its own name. Character references are decoded last, on the finished text.
 */
#include "extract/html_text.hpp"

#include <algorithm>
#include <array>

#include "text/entities.hpp"
#include "text/utf8.hpp"

namespace sorterra {
namespace {

// Elements whose content is not text for the reader.
constexpr std::array kSkippedElements = std::to_array<std::string_view>({
    "head",
    "noscript",
    "script",
    "style",
    "svg",
    "template",
});

// Both the opening and the closing tag add an empty line, so "<p>a</p>" gives "a" with two
// newlines on either side; runs of newlines are not merged here.
constexpr std::array kBlockElements = std::to_array<std::string_view>({
    "address", "article",    "aside",  "blockquote", "dd",    "div",  "dl",
    "dt",      "figcaption", "footer", "form",       "h1",    "h2",   "h3",
    "h4",      "h5",         "h6",     "header",     "hr",    "main", "nav",
    "ol",      "p",          "pre",    "section",    "table", "tr",   "ul",
});

bool contains(const auto& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The lower-case name without slash or attributes: "/P" gives "p", "br/" gives "br". A doctype
// gives "!doctype", which matches no list and leaves no text.
std::string tagName(std::string_view tag) {
  std::size_t pos = 0;
  if (pos < tag.size() && tag[pos] == '/') ++pos;
  const std::size_t start = pos;
  while (pos < tag.size() && tag[pos] != ' ' && tag[pos] != '>' && tag[pos] != '/' &&
         tag[pos] != '\t' && tag[pos] != '\n' && tag[pos] != '\r') {
    ++pos;
  }
  return lowerUtf8(tag.substr(start, pos - start));
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Position after the closing tag of a skipped element, or the end of the document. Read
// from `from` on once, without a copy: element after element may be skipped.
std::size_t skipElement(std::string_view html, std::size_t from, const std::string& name) {
  // Looks for "</" rather than "<", so a comparison such as a<b inside a script does not end the
  // search. `name` must already be lower-case, since only the document's side is lowered.
  for (std::size_t at = html.find("</", from); at != std::string_view::npos;
       at = html.find("</", at + 2)) {
    const std::string_view candidate = html.substr(at + 2, name.size());
    const bool same = candidate.size() == name.size() &&
                      std::equal(candidate.begin(), candidate.end(), name.begin(),
                                 [](char a, char b) { return lowerAscii(a) == b; });
    if (!same) continue;
    const std::size_t end = html.find('>', at);
    return end == std::string_view::npos ? html.size() : end + 1;
  }
  return html.size();
}

}  // namespace

std::string htmlToText(std::string_view html) {
  std::string text;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const std::size_t open = html.find('<', pos);
    // Without another '<' the min turns npos into the end, and the rest is copied.
    text.append(html.substr(pos, std::min(open, html.size()) - pos));
    if (open == std::string_view::npos) break;
    if (html.substr(open).starts_with("<!--")) {
      const std::size_t end = html.find("-->", open + 4);
      pos = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t close = html.find('>', open);
    if (close == std::string_view::npos) break;
    const std::string_view tag = html.substr(open + 1, close - open - 1);
    pos = close + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    const std::string name = tagName(tag);
    // A self-closed element such as "<svg/>" has no closing tag; searching for one would swallow
    // the text after it.
    if (!closing && contains(kSkippedElements, name) && !tag.ends_with("/")) {
      pos = skipElement(html, pos, name);
    } else if (name == "br") {
      text += '\n';
    } else if (name == "li") {
      text += closing ? "\n" : "\n- ";
    } else if (name == "td" || name == "th") {
      // Keeps the words of neighbouring cells apart.
      text += ' ';
    } else if (contains(kBlockElements, name)) {
      text += "\n\n";
    }
  }
  // Decoding earlier would turn "&lt;b&gt;" into something the loop takes for a tag.
  return decodeEntities(text);
}

}  // namespace sorterra
