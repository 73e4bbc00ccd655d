/*
 * Walks XML text once from front to back and reports tags and text through callbacks, without
 * building a tree or checking that tags match. scanXml passes the attributes of an element on as
 * raw text, and a callback that needs one of them hands that text to xmlAttribute. Any callback
 * may be left unset.
 */
#include "extract/xml_scanner.hpp"

#include "text/entities.hpp"

namespace sorterra {
namespace {

bool isNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/';
}

}  // namespace

// Names and attributes are views into xml, so a callback must copy what it keeps. The text of one
// element can arrive in several calls, because comments, CDATA sections and child tags split it.
void scanXml(std::string_view xml, const XmlHandler& handler) {
  std::size_t pos = 0;
  while (pos < xml.size()) {
    const std::size_t open = xml.find('<', pos);
    if (open != pos && handler.text) {
      // Without a further '<', open is npos, and the clamp to the size makes the rest of the input
      // the last piece of text.
      handler.text(decodeEntities(xml.substr(pos, std::min(open, xml.size()) - pos)));
    }
    if (open == std::string_view::npos) return;
    // Comments, CDATA, declarations and processing instructions carry no element.
    if (xml.substr(open).starts_with("<!--")) {
      const std::size_t end = xml.find("-->", open);
      pos = end == std::string_view::npos ? xml.size() : end + 3;
      continue;
    }
    if (xml.substr(open).starts_with("<![CDATA[")) {
      const std::size_t end = xml.find("]]>", open);
      if (handler.text) {
        // CDATA is passed on undecoded, since "&amp;" is literal there. An unterminated section
        // runs to the end of the input.
        handler.text(std::string(xml.substr(open + 9, std::min(end, xml.size()) - open - 9)));
      }
      pos = end == std::string_view::npos ? xml.size() : end + 3;
      continue;
    }
    const std::size_t close = xml.find('>', open);
    if (close == std::string_view::npos) return;
    pos = close + 1;
    std::string_view tag = xml.substr(open + 1, close - open - 1);
    // The test for an empty tag comes first because tag[0] here and tag.back() below need at least
    // one character.
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      tag.remove_prefix(1);
      std::size_t end = 0;
      while (end < tag.size() && !isNameEnd(tag[end])) ++end;
      if (handler.close) handler.close(tag.substr(0, end));
      continue;
    }
    const bool empty = tag.back() == '/';
    if (empty) tag.remove_suffix(1);
    std::size_t name_end = 0;
    while (name_end < tag.size() && !isNameEnd(tag[name_end])) ++name_end;
    if (handler.open) handler.open(tag.substr(0, name_end), tag.substr(name_end), empty);
    // "<w:br/>" calls open with empty set and then close, so a handler that counts depth stays
    // balanced.
    if (empty && handler.close) handler.close(tag.substr(0, name_end));
  }
}

std::optional<std::string> xmlAttribute(std::string_view attributes, std::string_view name) {
  std::size_t pos = 0;
  while ((pos = attributes.find(name, pos)) != std::string_view::npos) {
    // Only a whole name counts: a search for "val" must not stop at the end of "w:val", where the
    // character before it is ':'.
    const bool starts_word = pos == 0 || attributes[pos - 1] == ' ' ||
                             attributes[pos - 1] == '\t' || attributes[pos - 1] == '\n' ||
                             attributes[pos - 1] == '\r';
    std::size_t after = pos + name.size();
    pos = after;
    if (!starts_word || after >= attributes.size() || attributes[after] != '=') continue;
    if (after + 1 >= attributes.size()) return std::nullopt;
    const char quote = attributes[after + 1];
    if (quote != '"' && quote != '\'') continue;
    const std::size_t end = attributes.find(quote, after + 2);
    if (end == std::string_view::npos) return std::nullopt;
    // For val="a&amp;b" after stands at 3, the value starts at 5 and end is 12, so 7 characters
    // are cut out and decoded to "a&b".
    return decodeEntities(attributes.substr(after + 2, end - after - 2));
  }
  return std::nullopt;
}

}  // namespace sorterra
