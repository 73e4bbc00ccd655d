#include "app/application_config.hpp"

#include "app/build_settings.hpp"

namespace orvalen {

AppConfig applicationConfig(bool developmentBuild) {
  AppConfig config;
  config.identity = Identity{
      .productName = "Orvalen Studio",
      .version = build::kVersion,
      .identifier = kApplicationIdentifier,
      .mainExecutable = "orvalen-studio",
      .authors = "Orvalen",
      .description =
          "Orvalen Studio — Video wird Wissen: eigenes Material wird geprüftes, "
          "wiederverwendbares Wissen.",
  };

  MainWindowConfig& window = config.mainWindow;
  window.title = "Orvalen Studio";
  window.width = 1280;
  window.height = 820;
  window.minWidth = 940;
  window.minHeight = 640;
  window.backgroundColor = "#0b1320";

  // The page policy as it is sent, but for what each answer adds: the hashes of the
  // injected scripts and of the page's inline ones to `script-src`, and a fresh nonce
  // to `script-src`/`style-src` where the page has a placeholder (assets/page_policy).
  // Scripts run only from the origin or by hash: every page lists hashes, so an
  // `'unsafe-inline'` here would never be honoured and is left out. Inline styles stay
  // allowed on pages without a style nonce (React sets style attributes).
  config.contentSecurityPolicy =
      "default-src 'self'; connect-src 'self' http://127.0.0.1:* http://localhost:* ipc: "
      "http://ipc.localhost; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
      "script-src 'self'; font-src 'self' data:";

  config.content.developmentServer = developmentBuild;
  config.content.developmentUrl = "http://localhost:3400/";

  config.bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"};

  config.serviceConfig = {
      {"shell", {{"open", false}}},
      {"store", nlohmann::json::object()},
      {"updater",
       {{"endpoints", nlohmann::json::array({build::kUpdateEndpoint})},
        {"pubkey", build::kUpdatePublicKey},
        {"windows", {{"installMode", "passive"}}}}},
  };
  return config;
}

}  // namespace orvalen
