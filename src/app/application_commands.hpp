#pragma once

#include <filesystem>
#include <string>

#include "conversations/conversation_commands.hpp"
#include "credential/credential_service.hpp"
#include "downloads/download_commands.hpp"
#include "drafts/drafts_service.hpp"
#include "opener/external_opener.hpp"
#include "process/application_control.hpp"
#include "settings/store_service.hpp"
#include "shell/command_table.hpp"
#include "sources/source_service.hpp"
#include "tunnel/tunnel_state.hpp"
#include "updater/updater_service.hpp"

namespace orvalen {

// What the application's commands work on; all of it outlives the window shell.
struct ApplicationParts {
  ExternalOpener& opener;
  StoreService& store;
  ApplicationControl& application;
  UpdaterService& updater;
  CredentialService& credential;
  TunnelState& tunnel;
  SourceService& sources;
  DraftsService& drafts;
  // The ask view's conversations, beside the drafts.
  ConversationFile& conversations;
  // Exports the page saves in the download folder.
  DownloadSaver& downloads;
};

// Every command of the application, each capability's in turn.
void addApplicationCommands(CommandTable& table, const ApplicationParts& parts);

}  // namespace orvalen
