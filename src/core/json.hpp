#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace orvalen {

// The one JSON type of the host: arguments and answers of commands, stored settings,
// the update manifest.
using Json = nlohmann::json;

// The member `name` of `object` when it is there and not null; a null member counts
// as missing, as it does for every input the host reads.
inline const Json* presentMember(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace orvalen
