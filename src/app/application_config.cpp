/*
 * Assembles the configuration compiled into the program: identity, main window, content policy,
 * page source, icons and the settings of single services. The argument decides only whether the
 * development server is used; everything else is constant here or comes from the build settings.
 */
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

  config.contentSecurityPolicy =
      "default-src 'self'; connect-src 'self' http://127.0.0.1:* http://localhost:* ipc: "
      "http://ipc.localhost; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
      "script-src 'self' 'unsafe-inline'; font-src 'self' data:";

  // The address is filled in for both kinds of build, so this flag alone tells them apart.
  config.content.developmentServer = developmentBuild;
  config.content.developmentUrl = "http://localhost:3400/";

  config.bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"};

  // Keyed by service name. The updater's endpoint and key come from the linked build settings, so
  // executables sharing this object file can differ in them.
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
