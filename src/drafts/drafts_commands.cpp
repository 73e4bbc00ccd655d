#include "drafts/drafts_commands.hpp"

#include <string>
#include <utility>

#include "core/command_args.hpp"
#include "drafts/drafts_file.hpp"

namespace orvalen {
namespace {

std::string signIn(const Json& args) {
  return draftsKey(args.at("backend").get<std::string>(), args.at("account").get<std::string>());
}

}  // namespace

std::vector<Command> draftsCommands(std::filesystem::path file, std::string unknownFolder) {
  const auto backend = required("backend", ArgumentKind::Text);
  const auto account = required("account", ArgumentKind::Text);
  // Each command checks that the file is known before it touches anything.
  auto known = [file, unknownFolder]() -> Status {
    if (file.empty()) return Status::failure(unknownFolder);
    return success();
  };
  return {
      {"load_drafts",
       {backend, account},
       Grant::ApplicationPage,
       answerAtOnce([file, known](const Json& args) -> Result<Json> {
         ORVALEN_TRY(known());
         return loadDrafts(file, signIn(args));
       })},
      {"save_drafts",
       {backend, account, optional("drafts", ArgumentKind::AnyValue)},
       Grant::ApplicationPage,
       answerAtOnce([file, known](const Json& args) -> Result<Json> {
         ORVALEN_TRY(known());
         ORVALEN_TRY(saveDrafts(file, signIn(args), argumentOrNull(args, "drafts")));
         return Json(nullptr);
       })},
      {"remove_drafts",
       {backend, account},
       Grant::ApplicationPage,
       answerAtOnce([file, known](const Json& args) -> Result<Json> {
         ORVALEN_TRY(known());
         ORVALEN_TRY(saveDrafts(file, signIn(args), Json(nullptr)));
         return Json(nullptr);
       })},
  };
}

}  // namespace orvalen
