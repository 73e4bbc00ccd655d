#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/background_worker.hpp"
#include "core/command.hpp"

namespace orvalen {

// The conversations file (conversation_file.hpp) and the thread that reads and writes
// it, so that the window's thread never waits for the disk. Jobs run in the order the
// page sent them; those still queued when it goes are finished first.
class ConversationFile {
 public:
  // An empty `file` (the data folder is unknown) makes each command fail with
  // `unknownFolder`.
  ConversationFile(std::filesystem::path file, std::string unknownFolder);

  const std::filesystem::path& file() const { return file_; }
  // Fails while the file is unknown.
  Status known() const;
  BackgroundWorker& worker() { return worker_; }

 private:
  const std::filesystem::path file_;
  const std::string unknownFolder_;
  BackgroundWorker worker_;  // last: its thread ends before the members above go
};

// The commands on the conversations file, granted to the window "main", each for one
// sign-in {backend, account}:
//   "conversations:load"   -> the sign-in's history, a list (see loadHistory)
//   "conversations:keep"   {conversation, exchange} -> {"dropped": [...]} (see keepExchange)
//   "conversations:forget" removes the sign-in's history
// `conversations` must outlive the commands.
std::vector<Command> conversationCommands(ConversationFile& conversations);

}  // namespace orvalen
