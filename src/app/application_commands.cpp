/*
 * Fills one command table from the services bundled in the parts, one group of commands per
 * capability. Each group gets references to the services it works on, so the caller keeps
 * ownership.
 */
#include "app/application_commands.hpp"

#include "app/settings_read_commands.hpp"
#include "credential/credential_commands.hpp"
#include "drafts/drafts_commands.hpp"
#include "opener/opener_commands.hpp"
#include "process/process_commands.hpp"
#include "settings/store_commands.hpp"
#include "sources/source_commands.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "updater/updater_commands.hpp"

namespace orvalen {

void addApplicationCommands(CommandTable& table, const ApplicationParts& parts) {
  table.add(openerCommands(parts.opener));
  table.add(storeCommands(parts.store));
  table.add(processCommands(parts.application));
  table.add(updaterCommands(parts.updater));
  table.add(credentialCommands(parts.credential));
  // The only group that takes two services. It shares the store with the store commands and the
  // credential service with the credential commands.
  table.add(settingsReadCommands(parts.store, parts.credential));
  table.add(tunnelCommands(parts.tunnel));
  table.add(draftsCommands(parts.drafts));
  table.add(conversationCommands(parts.conversations));
  table.add(downloadCommands(parts.downloads));
  table.add(sourceCommands(parts.sources));
}

}  // namespace orvalen
