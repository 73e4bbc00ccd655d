#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace orvalen {

// The host's own commands, called by bare name. They run synchronously while the call
// is dispatched and are not subject to the permission table.
class HostCommandDispatcher {
 public:
  using Handler = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;

  void add(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

  // Nothing when no command of that name exists.
  std::optional<Result<nlohmann::json>> dispatch(std::string_view name,
                                                 const nlohmann::json& args) const {
    const auto it = handlers_.find(name);
    if (it == handlers_.end()) return std::nullopt;
    return it->second(args);
  }

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace orvalen
