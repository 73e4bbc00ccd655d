#include "core/bounded_json.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace orvalen {
namespace {

// Builds the value from the reader's events, refusing a level beyond `maxNesting`.
// Each event costs the same whatever came before it, so the whole text is read in time
// linear in its length. (The library's own parse with a callback looks through the
// members of an object's parent at every object's end, which made a list of many
// objects quadratic.)
class BoundedBuilder {
 public:
  BoundedBuilder(Json& root, int maxNesting) : root_(root), maxNesting_(maxNesting) {}

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(Json::number_integer_t value) { return add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
  bool string(Json::string_t& value) { return add(std::move(value)); }
  bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // The member's place, filled by the value that follows; a repeated name keeps the
  // last value, as the library's own reader does.
  bool key(Json::string_t& name) {
    member_ = &(*open_.back())[std::move(name)];
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    invalid_ = true;
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool invalid() const { return invalid_; }

 private:
  // Where `value` went: the root, the next item of the open array or the member named
  // last. A pointer into the open array stays valid while only deeper levels grow.
  template <class Value>
  Json* place(Value&& value) {
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(value));
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) return &parent.emplace_back(std::forward<Value>(value));
    *member_ = Json(std::forward<Value>(value));
    return member_;
  }

  template <class Value>
  bool add(Value&& value) {
    place(std::forward<Value>(value));
    return true;
  }

  bool open(Json::value_t kind) {
    if (static_cast<int>(open_.size()) >= maxNesting_) {
      tooDeep_ = true;
      return false;
    }
    open_.push_back(place(kind));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  const int maxNesting_;
  std::vector<Json*> open_;  // the arrays and objects not yet closed, outermost first
  Json* member_ = nullptr;
  bool tooDeep_ = false;
  bool invalid_ = false;
};

}  // namespace

Result<Json> parseBoundedJson(std::string_view text, int maxNesting) {
  Json value;
  BoundedBuilder builder(value, maxNesting);
  const bool read = Json::sax_parse(text, &builder);
  if (builder.tooDeep()) {
    return Result<Json>::failure(ErrorKind::TooLarge, "mehr als " + std::to_string(maxNesting) +
                                                          " Ebenen tief verschachtelt");
  }
  if (!read || builder.invalid()) {
    return Result<Json>::failure(ErrorKind::InvalidData, "kein gültiges JSON");
  }
  return value;
}

}  // namespace orvalen
