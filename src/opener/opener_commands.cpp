/*
 * Offers ExternalOpener::open to the main window as a command; the handler keeps a reference, so
 * the opener must outlive it.
 */
#include "opener/opener_commands.hpp"

#include <string>

namespace orvalen {

std::vector<Command> openerCommands(ExternalOpener& opener) {
  return {{"shell:open",
           {required("path", ArgumentKind::Text)},
           Grant::MainWindow,
           answerAtOnce([&opener](const Json& args) {
             return opener.open(args.at("path").get<std::string>());
           })}};
}

}  // namespace orvalen
