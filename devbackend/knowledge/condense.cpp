/*
 * Shortens sentences and questions by deleting words, without rephrasing them. Both public
 * functions run the same steps in condensedBody and differ only in the mark they append. Asides go
 * first, then single words, and the punctuation is repaired last because the deletions leave gaps
 * before commas. If nothing remains, the result is empty and has no mark, which lets the caller
 * tell that there is no unit to make.
 */
#include "knowledge/condense.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "text/blocks.hpp"
#include "text/utf8.hpp"

namespace sorterra {
namespace {

// The closing bracket may stand at most this many bytes after the opening one. Longer asides stay
// in the text, and an umlaut counts as two bytes.
constexpr std::size_t kMaxAsideBytes = 80;

constexpr std::array kFillerWords = std::to_array<std::string_view>({
    "actually",
    "basically",
    "eigentlich",
    "grundsätzlich",
    "halt",
    "irgendwie",
    "literally",
    "natürlich",
    "quasi",
    "really",
    "sozusagen",
    "wirklich",
    "ziemlich",
    "übrigens",
});

constexpr std::array kLeadingConnectives = std::to_array<std::string_view>({
    "aber",
    "also",
    "and",
    "but",
    "nun",
    "so",
    "und",
    "well",
});

std::string dropAsides(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char open = text[pos];
    if (open == '(' || open == '[') {
      const char close = open == '(' ? ')' : ']';
      // Looked for only as far as an aside may reach, so that a text of "(" is read once.
      const std::size_t end = text.substr(pos, kMaxAsideBytes + 1).find(close);
      // Without a closing bracket in reach, the opening one is copied below like any other
      // character.
      if (end != std::string_view::npos) {
        pos += end + 1;
        continue;
      }
    }
    out += open;
    ++pos;
  }
  return out;
}

// Used for comparing only, so "Natürlich," meets "natürlich" in the list. A dropped filler takes
// its comma with it.
std::string bareWord(std::string_view word) {
  while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.remove_suffix(1);
  return lowerUtf8(word);
}

// The views point into `text`, which must outlive them; condensedBody keeps the string in a local
// for that reason.
std::vector<std::string_view> splitOnBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    if (end > pos) words.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

bool contains(const auto& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Closes the gap that a removed aside leaves: "Preis (netto), bar" becomes "Preis , bar" and then
// "Preis, bar".
std::string tidyPunctuation(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if ((c == ',' || c == '.' || c == '!' || c == '?' || c == ';' || c == ':') && !out.empty() &&
        out.back() == ' ') {
      out.pop_back();
    }
    out += c;
  }
  return out;
}

// The sentence without its closing punctuation, condensed.
std::string condensedBody(std::string_view sentence) {
  const std::string without_asides = collapseBlanks(dropAsides(sentence));
  std::vector<std::string_view> words = splitOnBlanks(without_asides);
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string bare = bareWord(words[i]);
    if (contains(kFillerWords, bare)) continue;
    // Very short sentences keep their connective: "Und das hilft sofort" (4 words) becomes "Das
    // hilft sofort", but "Und das hilft" (3) stays. The count includes fillers.
    if (i == 0 && words.size() > 3 && contains(kLeadingConnectives, bare)) continue;
    if (!joined.empty()) joined += ' ';
    joined += words[i];
  }
  std::string body = tidyPunctuation(std::move(joined));
  // Strips a whole run such as "?!", so that the mark the caller appends is the only one.
  while (!body.empty() && (body.back() == '.' || body.back() == '!' || body.back() == '?' ||
                           body.back() == ':' || body.back() == ';' || body.back() == ',')) {
    body.pop_back();
  }
  return capitaliseFirst(std::move(body));
}

}  // namespace

std::string condenseSentence(std::string_view sentence) {
  std::string body = condensedBody(sentence);
  return body.empty() ? body : body + ".";
}

std::string condenseQuestion(std::string_view question) {
  std::string body = condensedBody(question);
  return body.empty() ? body : body + "?";
}

}  // namespace sorterra
