#include "core/bounded_json.hpp"

#include <string>

namespace orvalen {

Result<Json> parseBoundedJson(std::string_view text, int maxNesting) {
  bool tooDeep = false;
  // The parser itself keeps its levels on the heap; refusing a level skips it whole.
  // `depth` counts the arrays and objects around the one that starts.
  const auto limitNesting = [&tooDeep, maxNesting](int depth, Json::parse_event_t event, Json&) {
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    tooDeep = tooDeep || (opens && depth >= maxNesting);
    return !tooDeep;
  };
  Json value = Json::parse(text, limitNesting, /*allow_exceptions=*/false);
  if (tooDeep) {
    return Result<Json>::failure("mehr als " + std::to_string(maxNesting) +
                                 " Ebenen tief verschachtelt");
  }
  if (value.is_discarded()) return Result<Json>::failure("kein gültiges JSON");
  return value;
}

}  // namespace orvalen
