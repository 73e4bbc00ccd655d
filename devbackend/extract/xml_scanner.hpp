#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorterra {

// The parts of an XML document in order, enough to read the text of office files.
// Element names keep their prefix ("w:t"); text arrives with references decoded.
struct XmlHandler {
  std::function<void(std::string_view name, std::string_view attributes, bool empty)> open;
  std::function<void(std::string_view name)> close;
  std::function<void(const std::string& text)> text;
};

void scanXml(std::string_view xml, const XmlHandler& handler);

// The value of attribute `name` in the raw attribute text of an element, decoded.
std::optional<std::string> xmlAttribute(std::string_view attributes, std::string_view name);

}  // namespace sorterra
