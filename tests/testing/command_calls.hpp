#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"
#include "core/command_args.hpp"

namespace orvalen::testing {

// Starts the command `name` of `commands` as the router does once the call is
// allowed: arguments checked first, then the command run. The future holds its answer.
inline std::future<Result<Json>> startCommand(const std::vector<Command>& commands,
                                              std::string_view name,
                                              const Json& args = Json::object(),
                                              const CallContext& caller = {}) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  auto future = answer->get_future();
  for (const Command& command : commands) {
    if (command.name != name) continue;
    runCommand(command, args, caller,
               [answer](Result<Json> result) { answer->set_value(std::move(result)); });
    return future;
  }
  throw std::invalid_argument("no command " + std::string(name));
}

// The same, waiting for the answer.
inline Result<Json> callCommand(const std::vector<Command>& commands, std::string_view name,
                                const Json& args = Json::object(), const CallContext& caller = {}) {
  auto future = startCommand(commands, name, args, caller);
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    throw std::runtime_error("the command " + std::string(name) + " never answered");
  }
  return future.get();
}

}  // namespace orvalen::testing
