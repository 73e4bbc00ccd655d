/*
 * Builds the commands that load, keep and forget one sign-in's history. Each handler first checks
 * that the path is known, then joins backend and account into the key its history is stored under,
 * and hands the path and key to the functions of conversation_file.hpp. All three go through the
 * same worker, so a load sent after a keep sees what was kept.
 */
#include "conversations/conversation_commands.hpp"

#include <utility>

#include "conversations/conversation_file.hpp"
#include "core/command_args.hpp"

namespace orvalen {
namespace {

std::string signIn(const Json& args) {
  // at() throws on a missing member, so each command that calls this declares both as required.
  return conversationKey(args.at("backend").get<std::string>(),
                         args.at("account").get<std::string>());
}

}  // namespace

ConversationFile::ConversationFile(std::filesystem::path file, std::string unknownFolder)
    : file_(std::move(file)), unknownFolder_(std::move(unknownFolder)) {}

Status ConversationFile::known() const {
  // Only an empty path counts as unknown: a file that does not exist yet passes, and loading it
  // answers an empty list.
  if (file_.empty()) return Status::failure(ErrorKind::Unavailable, unknownFolder_);
  return success();
}

std::vector<Command> conversationCommands(ConversationFile& conversations) {
  const auto backend = required("backend", ArgumentKind::Text);
  const auto account = required("account", ArgumentKind::Text);
  // The handlers run after this function has returned, so they capture a copy of this pointer.
  ConversationFile* file = &conversations;
  return {
      {"conversations:load",
       {backend, account},
       Grant::MainWindow,
       answerOnWorker(conversations.worker(),
                      [file](const Json& args) -> Result<Json> {
                        ORVALEN_TRY(file->known());
                        return loadHistory(file->file(), signIn(args));
                      })},
      {"conversations:keep",
       {backend, account, required("conversation", ArgumentKind::Text),
        required("exchange", ArgumentKind::Object)},
       Grant::MainWindow,
       answerOnWorker(conversations.worker(),
                      [file](const Json& args) -> Result<Json> {
                        ORVALEN_TRY(file->known());
                        return keepExchange(file->file(), signIn(args),
                                            args.at("conversation").get<std::string>(),
                                            args.at("exchange"));
                      })},
      {"conversations:forget",
       {backend, account},
       Grant::MainWindow,
       answerOnWorker(conversations.worker(),
                      [file](const Json& args) -> Result<Json> {
                        ORVALEN_TRY(file->known());
                        ORVALEN_TRY(forgetHistory(file->file(), signIn(args)));
                        // forgetHistory() has no value to hand on, so success is answered as null.
                        return Json(nullptr);
                      })},
  };
}

}  // namespace orvalen
