#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

// A run of text that belongs together: a paragraph, a list item or a heading.
struct TextBlock {
  std::string text;
  bool heading = false;  // a short line on its own without closing punctuation
};

// Cuts one page of extracted text into blocks. Blank lines end paragraphs, list markers
// start items, and lines of one paragraph are joined (words broken by a hyphen at a
// line end are joined again).
std::vector<TextBlock> splitBlocks(std::string_view page);

// Cuts a block into sentences at ".", "!" and "?", not after common abbreviations or
// ordinal numbers ("z. B.", "3. Mai").
std::vector<std::string> splitSentences(std::string_view block);

// Removes blanks, tabs and line breaks at both ends; inside, the text stays as it is.
std::string trimBlanks(std::string_view text);

// Removes blanks, tabs and line breaks at both ends and collapses inner runs to one blank.
std::string collapseBlanks(std::string_view text);

}  // namespace sorterra
