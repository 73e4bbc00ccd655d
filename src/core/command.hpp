#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/background_worker.hpp"
#include "core/event_channel.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// Settles one command call of the page: a JSON value or a plain error text. Called
// exactly once, from any thread; the window shell carries the answer to the page.
using Responder = std::function<void(Result<Json>)>;

// What a command learns about its caller.
struct CallContext {
  std::string windowLabel;
  // Turns a channel argument of the call into a channel that messages can be sent on.
  std::function<std::shared_ptr<EventChannel>(const Json& channelArgument)> openChannel;
};

// The JSON shape of one named argument. The router checks every argument against it
// before a command runs, so a command reads only values of the declared shape.
enum class ArgumentKind {
  Text,
  WholeNumber,  // 0 and up; a whole-valued double (5.0) counts as the integer it equals
  Integer,      // also below 0, and whole-valued doubles as above
  Port,         // a whole number from 0 to 65535
  Flag,
  Object,
  List,
  Channel,  // a channel the page made for messages
  AnyValue,
};

struct Argument {
  std::string name;
  ArgumentKind kind;
  // An optional argument may be absent or null.
  bool required = true;
};

inline Argument required(std::string name, ArgumentKind kind) {
  return Argument{std::move(name), kind, true};
}
inline Argument optional(std::string name, ArgumentKind kind) {
  return Argument{std::move(name), kind, false};
}

// Who may call a command.
enum class Grant {
  ApplicationPage,  // a host command ("open_tunnel"): the application's page in any window
  MainWindow,       // a service command granted to the window "main"
  Nobody,           // a service command that exists but no page may call
};

// One command of the host: its name ("open_tunnel" or "service:command"), the
// arguments it takes, who may call it and what it does. `run` gets checked arguments
// and settles the call through `respond`, at once or later from any thread.
struct Command {
  using Run = std::function<void(const Json& args, const CallContext& caller, Responder respond)>;

  std::string name;
  std::vector<Argument> arguments;
  Grant grant;
  Run run;
};

// A command that answers at once.
template <class Operation>
Command::Run answerAtOnce(Operation operation) {
  return [operation = std::move(operation)](const Json& args, const CallContext&,
                                            const Responder& respond) { respond(operation(args)); };
}

// A command that answers from `worker`'s thread, in the order the calls came, so that
// the window's thread never waits for the disk. What `operation` refers to must outlive
// the worker (which finishes its jobs before it goes).
template <class Operation>
Command::Run answerOnWorker(BackgroundWorker& worker, Operation operation) {
  return [&worker, operation = std::move(operation)](const Json& args, const CallContext&,
                                                     Responder respond) {
    worker.post([operation, args, respond = std::move(respond)] { respond(operation(args)); });
  };
}

}  // namespace orvalen
