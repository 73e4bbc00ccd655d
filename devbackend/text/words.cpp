/*
 * Cuts text into words and picks out those that say something about its topic. splitWords decodes
 * the text and collects runs of word characters, lowerWords lower-cases that result, and
 * contentWords filters it by length, digits and the stop-word table. The table holds lower-case
 * entries only, so the filter has to run after the lower-casing. countWords stands apart: it
 * splits at ASCII blanks alone, so "E-Mail" is one word there but two for splitWords.
 */
#include "text/words.hpp"

#include <algorithm>
#include <array>

#include "text/utf8.hpp"

namespace sorterra {
namespace {

// Works by ranges instead of a letter table: from U+00C0 to U+1FFF everything but × and ÷ belongs
// to a word. U+FFFD does not, so a broken byte ends the current word.
bool isWordCodepoint(std::uint32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == 0xD7 || c == 0xF7 || c == 0xFFFD) return false;
  if (c >= 0xC0 && c < 0x2000) return true;
  // General punctuation, symbols, arrows and CJK punctuation separate words.
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  // Two groups get here: U+0080 to U+00BF, with the no-break space and « », which separate words,
  // and the code points from U+2C00 on, which form them.
  return c > 0x2BFF;
}

// Sorted, lower case; looked up by binary search.
constexpr std::array kStopWords = std::to_array<std::string_view>({
    "a",       "ab",      "aber",    "about",  "above",   "after",   "again",    "against",
    "all",     "als",     "also",    "am",     "an",      "and",     "andere",   "anderen",
    "any",     "are",     "as",      "at",     "auch",    "auf",     "aus",      "be",
    "because", "been",    "before",  "bei",    "beide",   "beim",    "being",    "below",
    "bereits", "between", "bin",     "bis",    "bist",    "both",    "but",      "by",
    "bzw",     "can",     "could",   "da",     "dabei",   "dadurch", "daher",    "damit",
    "dann",    "darf",    "darum",   "das",    "dass",    "dem",     "den",      "denen",
    "denn",    "der",     "deren",   "des",    "deshalb", "dessen",  "dich",     "did",
    "die",     "dies",    "diese",   "diesem", "diesen",  "dieser",  "dieses",   "dir",
    "do",      "doch",    "does",    "dort",   "du",      "durch",   "during",   "each",
    "eben",    "ein",     "eine",    "einem",  "einen",   "einer",   "eines",    "einfach",
    "er",      "es",      "etc",     "etwa",   "etwas",   "euch",    "euer",     "eure",
    "few",     "for",     "from",    "für",    "gab",     "ganz",    "gar",      "gegen",
    "gibt",    "habe",    "haben",   "had",    "has",     "hast",    "hat",      "hatte",
    "hatten",  "have",    "he",      "her",    "here",    "hier",    "his",      "how",
    "ich",     "if",      "ihm",     "ihn",    "ihnen",   "ihr",     "ihre",     "ihrem",
    "ihren",   "ihrer",   "ihres",   "im",     "immer",   "in",      "indem",    "infolge",
    "ins",     "into",    "is",      "ist",    "it",      "its",     "ja",       "je",
    "jede",    "jedem",   "jeden",   "jeder",  "jedes",   "jedoch",  "jetzt",    "just",
    "kann",    "kannst",  "kein",    "keine",  "keinem",  "keinen",  "keiner",   "konnte",
    "konnten", "können",  "könnt",   "könnte", "mal",     "man",     "manche",   "may",
    "mehr",    "mein",    "meine",   "mich",   "might",   "mir",     "mit",      "more",
    "most",    "muss",    "musst",   "must",   "my",      "müssen",  "nach",     "nein",
    "nicht",   "nichts",  "no",      "noch",   "not",     "nun",     "nur",      "ob",
    "oder",    "of",      "off",     "oft",    "ohne",    "on",      "once",     "only",
    "or",      "other",   "our",     "out",    "over",    "own",     "per",      "pro",
    "same",    "schon",   "sehr",    "sei",    "seid",    "sein",    "seine",    "seinem",
    "seinen",  "seiner",  "selbst",  "shall",  "she",     "should",  "sich",     "sie",
    "sind",    "so",      "soll",    "sollen", "sollte",  "sollten", "some",     "sondern",
    "sowie",   "such",    "than",    "that",   "the",     "their",   "them",     "then",
    "there",   "these",   "they",    "this",   "those",   "through", "to",       "too",
    "um",      "und",     "under",   "uns",    "unser",   "unsere",  "unserem",  "unseren",
    "unserer", "unter",   "until",   "up",     "usw",     "very",    "viel",     "viele",
    "vom",     "von",     "vor",     "wann",   "war",     "waren",   "warum",    "was",
    "we",      "weil",    "weiter",  "welche", "welchem", "welchen", "welcher",  "welches",
    "wenn",    "wer",     "werden",  "were",   "what",    "when",    "where",    "which",
    "while",   "who",     "whose",   "why",    "wie",     "wieder",  "will",     "wir",
    "wird",    "wirst",   "with",    "within", "without", "wo",      "wohl",     "would",
    "wurde",   "wurden",  "während", "wäre",   "wären",   "würde",   "würden",   "yet",
    "you",     "your",    "zu",      "zum",    "zur",     "zwar",    "zwischen", "über",
});

// True for an empty word as well; contentWords tests the length first, so that case does not arise
// there.
bool onlyDigits(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t codepointCount(std::string_view word) {
  std::size_t count = 0;
  // Continuation bytes look like 10xxxxxx and are skipped, so "für" counts 3 although it takes 4
  // bytes.
  for (const char c : word) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

// Separators in a row give no empty words, because a word is stored only when something was
// collected.
std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::uint32_t codepoint = nextCodepoint(text, pos);
    if (isWordCodepoint(codepoint)) {
      // Takes the original bytes, which keeps the spelling and needs no encoding step.
      current.append(text.substr(start, pos - start));
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it must be emptied before the next word
      // is collected.
      current.clear();
    }
  }
  // A text that ends inside a word has no separator left to store it.
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::vector<std::string> lowerWords(std::string_view text) {
  std::vector<std::string> words = splitWords(text);
  for (auto& word : words) word = lowerUtf8(word);
  return words;
}

std::size_t countWords(std::string_view text) {
  std::size_t count = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // Counts each step from blank to non-blank, so runs of blanks do not matter, but a dash
    // standing alone counts as a word.
    if (!blank && !in_word) ++count;
    in_word = !blank;
  }
  return count;
}

bool isStopWord(std::string_view lower_word) {
  // The order is by bytes, which puts ü after z and "über" at the very end. An entry added out of
  // that order can make the search miss words.
  return std::binary_search(kStopWords.begin(), kStopWords.end(), lower_word);
}

std::vector<std::string> contentWords(std::string_view text) {
  std::vector<std::string> result;
  for (auto& word : lowerWords(text)) {
    // Length is in code points: "öl" has three bytes but only two letters and is dropped. "2024"
    // fails as digits only, "für" as a stop word, while "mp3" stays.
    if (codepointCount(word) >= 3 && !onlyDigits(word) && !isStopWord(word)) {
      result.push_back(std::move(word));
    }
  }
  return result;
}

}  // namespace sorterra
