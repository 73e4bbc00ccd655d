/*
 * Turns the XML parts of Word, PowerPoint and Excel archives into plain text pages. Each public
 * function reads its parts from the archive and runs them through scanXml, whose callbacks keep
 * flags that say whether the current text counts. One TextBudget is passed down through the whole
 * file, so its sheets or slides draw on a single total, and running out leaves the scan as an
 * exception for the caller. A format's main parts must be there, or the result is nullopt; the
 * shared string table of a workbook may be absent.
 */
#include "extract/office_text.hpp"

#include <algorithm>
#include <charconv>
#include <deque>

#include "extract/xml_scanner.hpp"

namespace sorterra {
namespace {

// Office parts are XML text; more than this unpacked is no document but an attack.
constexpr std::size_t kMaxPartBytes = 64 * 1024 * 1024;

// Entries "<prefix><number>.xml" ordered by number (slide2 before slide10).
std::vector<std::string> numberedParts(const ZipArchive& archive, std::string_view prefix) {
  std::vector<std::pair<int, std::string>> parts;
  for (const std::string& name : archive.entryNames()) {
    if (!name.starts_with(prefix) || !name.ends_with(".xml")) continue;
    // The 4 is the length of ".xml": for "ppt/slides/slide12.xml" it leaves 22 - 16 - 4 = 2
    // characters, "12". The prefixes used here hold no dot, so prefix and suffix cannot overlap
    // and the length cannot wrap around.
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest has to be a number that fits an int: "slide1a.xml" stops at the "a" and
    // "slide.xml" has no digits, so both are left out.
    if (error == std::errc() && end == digits.data() + digits.size())
      parts.emplace_back(number, name);
  }
  // Pairs compare by number first and by name only for equal numbers.
  std::sort(parts.begin(), parts.end());
  std::vector<std::string> names;
  for (auto& part : parts) names.push_back(std::move(part.second));
  return names;
}

// Text of DrawingML paragraphs (slides): <a:t> runs, a blank line after each <a:p>.
std::string drawingText(std::string_view xml, TextBudget& budget) {
  std::string text;
  // Only characters inside a:t are kept; the white space between elements would otherwise end up
  // in the text.
  bool in_run = false;
  scanXml(xml, {
                   .open =
                       [&](std::string_view name, std::string_view, bool) {
                         if (name == "a:t") in_run = true;
                         if (name == "a:br") budget.append(text, "\n");
                       },
                   .close =
                       [&](std::string_view name) {
                         if (name == "a:t") in_run = false;
                         if (name == "a:p") budget.append(text, "\n\n");
                       },
                   .text =
                       [&](const std::string& chunk) {
                         if (in_run) budget.append(text, chunk);
                       },
               });
  return text;
}

std::vector<std::string> sharedStrings(const ZipArchive& archive, TextBudget& budget) {
  std::vector<std::string> strings;
  const auto xml = archive.read("xl/sharedStrings.xml", kMaxPartBytes);
  // Without the table the list is empty, and cells that refer to it come out empty instead of
  // failing the workbook.
  if (!xml) return strings;
  bool in_item = false;
  bool in_text = false;
  // Phonetic runs (rPh) hold their own t elements with reading aids for the same words; text at a
  // depth above 0 is dropped so that they don't mix into the string.
  int phonetic_depth = 0;
  scanXml(*xml, {
                    .open =
                        [&](std::string_view name, std::string_view, bool) {
                          if (name == "si") {
                            in_item = true;
                            // Millions of empty items cost memory too.
                            budget.spend(sizeof(std::string));
                            // Even an item without text gets its entry, because cells refer to
                            // strings by position and a skipped one would shift all that follow.
                            strings.emplace_back();
                          }
                          if (name == "rPh") ++phonetic_depth;
                          if (name == "t") in_text = true;
                        },
                    .close =
                        [&](std::string_view name) {
                          if (name == "si") in_item = false;
                          if (name == "rPh") --phonetic_depth;
                          if (name == "t") in_text = false;
                        },
                    .text =
                        [&](const std::string& chunk) {
                          // in_item implies that an entry exists, so back() is valid. An item
                          // split into several t elements is joined in that one entry.
                          if (in_item && in_text && phonetic_depth == 0)
                            budget.append(strings.back(), chunk);
                        },
                });
  return strings;
}

// A row reads "first: second, third", so that a table of terms and explanations
// becomes sentences that explain terms; appended to `text` with a blank line after it.
void appendRow(std::string& text, const std::vector<std::string_view>& cells, TextBudget& budget) {
  // The cells "Skonto", "", "2 %", "14 Tage" give "Skonto: 2 %, 14 Tage": the empty one is skipped
  // without a separator, and only the first separator is a colon.
  bool started = false;
  bool has_colon = false;
  for (const std::string_view cell : cells) {
    if (cell.empty()) continue;
    if (started) {
      budget.append(text, has_colon ? ", " : ": ");
      has_colon = true;
    }
    started = true;
    // A cell that brings its own ": " uses up the row's colon: "Frist: 3 Tage" and "netto" give
    // "Frist: 3 Tage, netto".
    has_colon = has_colon || cell.find(": ") != std::string_view::npos;
    budget.append(text, cell);
  }
  if (started) budget.append(text, "\n\n");
}

std::string sheetText(std::string_view xml, const std::vector<std::string>& shared,
                      TextBudget& budget) {
  std::string text;
  // A row refers to the shared strings instead of copying them; its own values are kept
  // where the references stay valid.
  std::vector<std::string_view> cells;
  // Has to be a deque: growing at the end leaves its elements in place, while a vector would move
  // its strings and leave the views in `cells` dangling.
  std::deque<std::string> own_values;
  std::string cell_type;
  std::string value;
  bool in_value = false;
  scanXml(xml, {
                   .open =
                       [&](std::string_view name, std::string_view attributes, bool) {
                         if (name == "row") {
                           // Cleared together, since the views in `cells` may point into
                           // `own_values`.
                           cells.clear();
                           own_values.clear();
                         }
                         if (name == "c") {
                           // A cell without a type gets "", so its value is taken literally, not
                           // as an index left over from the previous cell's type.
                           cell_type = xmlAttribute(attributes, "t").value_or("");
                           value.clear();
                         }
                         // v holds a value or an index, t the text of an inline string; a
                         // formula's text lies in neither and is not read.
                         if (name == "v" || name == "t") in_value = true;
                       },
                   .close =
                       [&](std::string_view name) {
                         if (name == "v" || name == "t") in_value = false;
                         if (name == "c") {
                           if (cell_type == "s") {
                             // from_chars leaves `index` alone when it fails, so an empty or
                             // unreadable value keeps shared.size() and gives an empty cell, just
                             // like an index past the end.
                             std::size_t index = shared.size();
                             std::from_chars(value.data(), value.data() + value.size(), index);
                             cells.push_back(index < shared.size() ? std::string_view(shared[index])
                                                                   : std::string_view());
                           } else {
                             cells.push_back(own_values.emplace_back(value));
                           }
                         }
                         if (name == "row") appendRow(text, cells, budget);
                       },
                   .text =
                       [&](const std::string& chunk) {
                         // A cell's own value is counted here and again in appendRow, so 10 bytes
                         // cost 20; this first count bounds `value` while it grows.
                         if (in_value) budget.append(value, chunk);
                       },
               });
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> wordPages(const ZipArchive& archive, TextBudget& budget) {
  const auto xml = archive.read("word/document.xml", kMaxPartBytes);
  if (!xml) return std::nullopt;
  // Starts with one page so that pages.back() is valid from the first callback on; a document
  // without page breaks stays one page.
  std::vector<std::string> pages(1);
  bool in_run = false;
  scanXml(*xml, {
                    .open =
                        [&](std::string_view name, std::string_view attributes, bool) {
                          if (name == "w:t") in_run = true;
                          // A space keeps the words on both sides of a tab apart.
                          if (name == "w:tab") budget.append(pages.back(), " ");
                          if (name == "w:br") {
                            // A break with another type, or with none, is an ordinary line break.
                            if (xmlAttribute(attributes, "w:type") == "page") {
                              // Each page costs its string object too, so a document of nothing
                              // but page breaks also runs out of budget.
                              budget.spend(sizeof(std::string));
                              pages.emplace_back();
                            } else {
                              budget.append(pages.back(), "\n");
                            }
                          }
                        },
                    .close =
                        [&](std::string_view name) {
                          if (name == "w:t") in_run = false;
                          if (name == "w:p") budget.append(pages.back(), "\n\n");
                        },
                    .text =
                        [&](const std::string& chunk) {
                          if (in_run) budget.append(pages.back(), chunk);
                        },
                });
  return pages;
}

std::optional<std::vector<std::string>> slidePages(const ZipArchive& archive, TextBudget& budget) {
  const std::vector<std::string> slides = numberedParts(archive, "ppt/slides/slide");
  if (slides.empty()) return std::nullopt;
  std::vector<std::string> pages;
  for (const std::string& slide : slides) {
    const auto xml = archive.read(slide, kMaxPartBytes);
    // One unreadable slide fails the whole presentation, so no slide goes missing unnoticed.
    if (!xml) return std::nullopt;
    pages.push_back(drawingText(*xml, budget));
  }
  return pages;
}

std::optional<std::vector<std::string>> sheetPages(const ZipArchive& archive, TextBudget& budget) {
  const std::vector<std::string> sheets = numberedParts(archive, "xl/worksheets/sheet");
  if (sheets.empty()) return std::nullopt;
  // Read once for all sheets; sheetText keeps views into these strings, so they must stay
  // unchanged while it runs.
  const std::vector<std::string> shared = sharedStrings(archive, budget);
  std::vector<std::string> pages;
  for (const std::string& sheet : sheets) {
    const auto xml = archive.read(sheet, kMaxPartBytes);
    if (!xml) return std::nullopt;
    pages.push_back(sheetText(*xml, shared, budget));
  }
  return pages;
}

}  // namespace sorterra
