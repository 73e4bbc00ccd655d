/*
 * Puts together the application context from the configuration, the embedded page and the command
 * table, either on the caller's stack or on a separate thread.
 */
#include "app/context_builder.hpp"

#include "app/application_config.hpp"
#include "assets/brand_icon.hpp"
#include "platform/thread.hpp"
#include "shell/page_declaration.hpp"
#include "shell/page_scripts.hpp"

namespace orvalen {

AppContext buildAppContext(bool developmentBuild, const EmbeddedAssetTable& assets,
                           const CommandTable& commands) {
  AppContext context;
  context.config = applicationConfig(developmentBuild);
  // Only the address is kept, so the table must outlive the context.
  context.assets = &assets;
  context.permissions = commands.permissions();
  // The size given to the renderer must match the width and height: 32 × 32 pixels make 4096
  // bytes.
  context.defaultWindowIcon = WindowIcon{32, 32, renderBrandIcon(32)};
  context.pageScripts.emplace_back(page_scripts::kBridgeScript);
  if (context.config.withGlobalServiceObject) {
    context.pageScripts.push_back(serviceApiScript(commands, page_scripts::kServiceApiScript));
  }
  context.pageScripts.emplace_back(page_scripts::kLinkInterceptorScript);
  return context;
}

Result<AppContext> buildOnLargeStack(bool developmentBuild, const EmbeddedAssetTable& assets,
                                     const CommandTable& commands) {
  constexpr std::size_t kStackSize = 8 * 1024 * 1024;
  AppContext context;
  // A failed thread start returns here, so the still empty context is never handed out.
  ORVALEN_TRY(runOnThreadWithStack(
      kStackSize, [&] { context = buildAppContext(developmentBuild, assets, commands); }));
  return context;
}

}  // namespace orvalen
