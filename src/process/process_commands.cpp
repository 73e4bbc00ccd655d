/*
 * Builds the commands that end or restart the application; both handlers forward to the
 * ApplicationControl, and only a refused exit code is answered.
 */
#include "process/process_commands.hpp"

#include <climits>

#include "core/command_args.hpp"

namespace orvalen {

// The handlers keep a reference to `application`, so it must outlive the returned commands.
std::vector<Command> processCommands(ApplicationControl& application) {
  return {
      {"process:exit",
       {optional("code", ArgumentKind::Integer)},
       Grant::MainWindow,
       [&application](const Json& args, const CallContext&, const Responder& respond) {
         const auto code = integerNumber(argumentOrNull(args, "code")).value_or(0);
         // Checked before the cast to int: 2147483648 is refused instead of turning into another
         // code.
         if (code < INT_MIN || code > INT_MAX) {
           return respond(Failure{ErrorKind::InvalidArgument,
                                  argumentRefusal("code", "exit", "expected an integer")});
         }
         application.exit(static_cast<int>(code));
       }},
      {"process:restart",
       {},
       Grant::MainWindow,
       [&application](const Json&, const CallContext&, const Responder&) {
         application.restart();
       }},
  };
}

}  // namespace orvalen
