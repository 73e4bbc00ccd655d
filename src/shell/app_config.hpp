#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvalen {

struct Identity {
  std::string productName;
  std::string version;
  std::string identifier;  // names the per-user settings folder
  std::string mainExecutable;
  std::string authors;
  std::string description;
};

// The one window, as the window shell opens it.
struct MainWindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
  bool center = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, shadow = true, visible = true, focus = true;
  bool fullscreen = false, maximized = false, transparent = false, alwaysOnTop = false,
       skipTaskbar = false;
  bool darkTheme = true;
  std::string backgroundColor;  // "#rrggbb", fully opaque
  bool dragDropEnabled = true;
};

// Where the page comes from: the table built into the executable, or in a
// development build the development server.
struct ContentSource {
  bool developmentServer = false;
  std::string developmentUrl;  // normalised, with a trailing "/"
};

struct AppConfig {
  Identity identity;
  MainWindowConfig mainWindow;
  std::string contentSecurityPolicy;
  ContentSource content;
  std::vector<std::string> bundleIcons;
  // Keyed by service name; each service reads its own entry.
  nlohmann::json serviceConfig;
  bool withGlobalServiceObject = true;
};

}  // namespace orvalen
