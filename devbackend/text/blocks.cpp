/*
 * Turns the raw text of a page into blocks and a block into sentences. splitBlocks() walks over
 * the lines and hands them to a BlockBuilder, which joins them and decides at the end of each
 * block whether it is a heading. splitSentences() works on one block at a time and expects its
 * line breaks to be gone already, because only a blank after the punctuation counts as a boundary.
 * Both clean their results with collapseBlanks() and drop what is empty after that.
 */
#include "text/blocks.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "text/utf8.hpp"
#include "text/words.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kMaxHeadingWords = 10;

// Entries are in lower case and lack the final dot, because isAbbreviation() compares the lowered
// word before the dot. Inner dots stay: "z.B." is looked up as "z.b".
constexpr std::array kAbbreviations = std::to_array<std::string_view>({
    "abs", "art",  "bspw", "bzw", "ca",  "d.h", "dr",  "e.g", "etc", "evtl", "ggf",
    "i.e", "inkl", "max",  "min", "mio", "mr",  "mrd", "mrs", "nr",  "o.ä",  "prof",
    "s",   "sog",  "st",   "tel", "u.a", "usw", "vgl", "vs",  "z.b", "z.t",  "zzgl",
});

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Length of a list marker at the start of `line` ("- ", "• ", "12. ", "a) "), or 0.
std::size_t listMarkerLength(std::string_view line) {
  for (const std::string_view bullet : {"- ", "* ", "+ ", "\u2022 ", "\u2013 ", "\u25CF "}) {
    if (line.starts_with(bullet)) return bullet.size();
  }
  // At most three digits count, so "12. Text" gives 4, while a line starting with "2024. " gives 0
  // and stays ordinary text. The blank after the mark is required, which keeps "3.5" from being a
  // list item.
  std::size_t digits = 0;
  while (digits < line.size() && digits < 3 &&
         std::isdigit(static_cast<unsigned char>(line[digits]))) {
    ++digits;
  }
  if (digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
      line[digits + 1] == ' ') {
    return digits + 2;
  }
  return 0;
}

// Closing quotes and brackets are passed over first, so a text ending in ?") still counts as
// closed.
bool endsWithSentencePunctuation(std::string_view text) {
  text = trim(text);
  while (!text.empty() && (text.back() == '"' || text.back() == '\'' || text.back() == ')')) {
    text.remove_suffix(1);
  }
  return !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?' ||
                           text.back() == ':' || text.back() == ';');
}

// Only a hyphen right after an ASCII letter counts: "Ange-" is a broken word, "2024-" and a dash
// after a blank are not.
bool endsWithBrokenWord(std::string_view joined) {
  return joined.size() >= 2 && joined.back() == '-' &&
         std::isalpha(static_cast<unsigned char>(joined[joined.size() - 2]));
}

bool startsLowercase(std::string_view text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  // Works on UTF-8 bytes: ß is C3 9F and ä is C3 A4, while the capital Ä is C3 84 and falls below
  // the bound.
  if (first >= 'a' && first <= 'z') return true;
  // ä ö ü ß
  return first == 0xC3 && text.size() > 1 && static_cast<unsigned char>(text[1]) >= 0x9F;
}

class BlockBuilder {
 public:
  // "Ange-" followed by "bote" becomes "Angebote". If the next line starts with a capital, as in
  // "Sales-" and "Team", the hyphen may belong to the word, so it stays and a blank is added.
  void addLine(std::string_view line) {
    if (current_.empty()) {
      current_ = line;
    } else if (endsWithBrokenWord(current_) && startsLowercase(line)) {
      current_.pop_back();
      current_ += line;
    } else {
      current_ += ' ';
      current_ += line;
    }
    ++lines_;
  }

  // With nothing collected this adds no block, so callers may end a block at any time. The builder
  // is empty afterwards and ready for the next one.
  void end(std::vector<TextBlock>& blocks, bool list_item) {
    std::string text = collapseBlanks(current_);
    if (!text.empty()) {
      // A heading is one line of at most ten words without closing punctuation. An inner ": "
      // rules it out, so "Preis: 20 Euro" stays a paragraph.
      const bool heading = !list_item && lines_ == 1 && !endsWithSentencePunctuation(text) &&
                           text.find(": ") == std::string::npos &&
                           countWords(text) <= kMaxHeadingWords;
      blocks.push_back({std::move(text), heading});
    }
    current_.clear();
    lines_ = 0;
  }

  bool empty() const { return current_.empty(); }

 private:
  std::string current_;
  std::size_t lines_ = 0;
};

// Looks at the last word before the dot, starting after a blank, bracket or quote. In "am 3" that
// is "3", an ordinal, while "2024" has too many digits and may end a sentence. Single letters
// count, so both dots of "z. B." are covered. A dot with no word before it ends nothing.
bool isAbbreviation(std::string_view text_before_dot) {
  std::size_t start = text_before_dot.find_last_of(" (\"'");
  start = start == std::string_view::npos ? 0 : start + 1;
  const std::string word = lowerUtf8(text_before_dot.substr(start));
  if (word.empty()) return true;
  const bool ordinal = word.size() <= 2 && std::all_of(word.begin(), word.end(), [](char c) {
                         return std::isdigit(static_cast<unsigned char>(c));
                       });
  const bool single_letter = word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]));
  return ordinal || single_letter ||
         std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
}

bool isClosingMark(char c) {
  return c == '"' || c == '\'' || c == ')' || c == ']';
}

}  // namespace

std::string trimBlanks(std::string_view text) {
  return std::string(trim(text));
}

std::string collapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_blank = false;
  for (const char c : trim(text)) {
    if (isBlank(c)) {
      // The blank is written only once another character follows, so a run of blanks and line
      // breaks gives a single one.
      pending_blank = true;
      continue;
    }
    if (pending_blank) out += ' ';
    pending_blank = false;
    out += c;
  }
  return out;
}

std::vector<TextBlock> splitBlocks(std::string_view page) {
  std::vector<TextBlock> blocks;
  BlockBuilder builder;
  bool in_list_item = false;
  std::size_t pos = 0;
  // The bound includes the end of the page, so a last line without a line break is handled too;
  // `pos` then moves past the end and stops the loop.
  while (pos <= page.size()) {
    const std::size_t newline = std::min(page.find('\n', pos), page.size());
    const std::string_view line = trim(page.substr(pos, newline - pos));
    pos = newline + 1;
    if (line.empty()) {
      // The flag is passed on before it is reset, because it describes the block that ends here.
      builder.end(blocks, in_list_item);
      in_list_item = false;
      continue;
    }
    if (const std::size_t marker = listMarkerLength(line); marker > 0) {
      // A marker ends whatever came before, so items need no blank line between them. Lines
      // without a marker that follow are joined to the item.
      builder.end(blocks, in_list_item);
      in_list_item = true;
      builder.addLine(trim(line.substr(marker)));
      continue;
    }
    builder.addLine(line);
  }
  builder.end(blocks, in_list_item);
  return blocks;
}

// In "Am 3. Mai ist Schluss. Danach Pause." the first dot follows an ordinal and is passed over.
// The second follows an ordinary word and stands before a capital, so the first sentence ends
// there and the next starts at "Danach".
std::vector<std::string> splitSentences(std::string_view block) {
  std::vector<std::string> sentences;
  std::size_t start = 0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c != '.' && c != '!' && c != '?') continue;
    std::size_t end = i + 1;
    // A run such as "?!" or "..." and the quotes or brackets behind it belong to the sentence they
    // close.
    while (end < block.size() && (block[end] == '.' || block[end] == '!' || block[end] == '?'))
      ++end;
    while (end < block.size() && isClosingMark(block[end])) ++end;
    // Without a blank behind it the mark is inside something, such as the dot in "3.5".
    if (end < block.size() && block[end] != ' ') continue;
    std::size_t next = end;
    while (next < block.size() && block[next] == ' ') ++next;
    if (next < block.size() && startsLowercase(block.substr(next))) continue;
    // Only a single dot can belong to an abbreviation; "usw..." before a capital does end the
    // sentence.
    if (c == '.' && end == i + 1 && isAbbreviation(block.substr(start, i - start))) continue;
    std::string sentence = collapseBlanks(block.substr(start, end - start));
    if (!sentence.empty()) sentences.push_back(std::move(sentence));
    start = next;
    // The loop adds one, so scanning goes on exactly at the start of the next sentence.
    i = next == 0 ? 0 : next - 1;
  }
  // Text after the last boundary is kept even without closing punctuation, so no words are lost.
  std::string rest = collapseBlanks(block.substr(std::min(start, block.size())));
  if (!rest.empty()) sentences.push_back(std::move(rest));
  return sentences;
}

}  // namespace sorterra
