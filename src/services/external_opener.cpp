/*
 * Decides from the configuration whether a target may be opened and hands it to openUrl_ if so.
 * call checks the command, the argument and then allows, so openUrl_ sees only permitted targets,
 * and it replies before returning.
 */
#include "services/external_opener.hpp"

#include <regex>

namespace orvalen {

bool ExternalOpener::allows(const std::string& target) const {
  const auto open = config_.find("open");
  if (open == config_.end() || open->is_boolean()) {
    if (open == config_.end() || !open->get<bool>()) return false;
    static const std::regex kDefault(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    return std::regex_search(target, kDefault);
  }
  if (open->is_string()) {
    try {
      // regex_search accepts a match anywhere in the target, so a pattern meant to cover all of it
      // needs ^ and $.
      return std::regex_search(target, std::regex(open->get<std::string>()));
    } catch (const std::regex_error&) {
      // A pattern that does not compile refuses every target.
      return false;
    }
  }
  return false;
}

void ExternalOpener::call(std::string_view command, const Json& args, const CallContext&,
                          Responder respond) {
  if (command != "open") {
    return respond(Result<Json>::failure("Command shell:" + std::string(command) + " not found"));
  }
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) {
    return respond(
        Result<Json>::failure("invalid args `path` for command `open`: expected a string"));
  }
  const std::string target = path->get<std::string>();
  if (!allows(target)) {
    return respond(Result<Json>::failure("Das Öffnen externer Ziele ist nicht erlaubt."));
  }
  const Status opened = openUrl_(target);
  if (!opened) return respond(Result<Json>::failure(opened.error()));
  respond(Json(nullptr));
}

}  // namespace orvalen
