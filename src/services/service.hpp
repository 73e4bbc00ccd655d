#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/result.hpp"
#include "shell/event_channel.hpp"

namespace orvalen {

using Json = nlohmann::json;

// Settles one command call of the page: a JSON value or a plain error text. Called
// exactly once, from any thread; the window shell carries the answer to the page.
using Responder = std::function<void(Result<Json>)>;

// What a service learns about the caller of a command.
struct CallContext {
  std::string windowLabel;
  // Turns a channel argument of the call into a channel that messages can be sent on.
  std::function<std::shared_ptr<EventChannel>(const Json& channelArgument)> openChannel;
};

// A host service that the page reaches as "name:command".
class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  // Hands the service its own entry of the service configuration (null when it has
  // none) before the window shell runs.
  virtual void setup(const Json& /*ownConfig*/) {}
  virtual void call(std::string_view command, const Json& args, const CallContext& caller,
                    Responder respond) = 0;
  // The clean-up that runs before the application exits, however it exits.
  virtual void beforeExit() {}
};

}  // namespace orvalen
