#include "services/process_service.hpp"

namespace orvalen {

void ProcessService::call(std::string_view command, const Json& args, const CallContext&,
                          Responder respond) {
  if (command == "exit") {
    int code = 0;
    if (const auto it = args.find("code"); it != args.end() && !it->is_null()) {
      if (!it->is_number_integer()) {
        return respond(
            Result<Json>::failure("invalid args `code` for command `exit`: expected an integer"));
      }
      code = it->get<int>();
    }
    // The page gets no answer: the application is gone once the exit completes.
    application_.exit(code);
    return;
  }
  if (command == "restart") {
    application_.restart();
    return;
  }
  respond(Result<Json>::failure("Command process:" + std::string(command) + " not found"));
}

}  // namespace orvalen
