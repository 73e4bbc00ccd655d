/*
 * Derives the first address and the trusted origins from the same developmentServer switch, so the
 * two always name the same source.
 */
#include "shell/app_addresses.hpp"

namespace orvalen {

std::string startAddress(const AppContext& app) {
  if (app.config.content.developmentServer) return app.config.content.developmentUrl;
  return std::string(kApplicationOrigin) + "/" + app.config.mainWindow.url;
}

ApplicationOrigins applicationOrigins(const AppContext& app) {
  if (!app.config.content.developmentServer) return {kApplicationOrigin};
  std::string dev = app.config.content.developmentUrl;
  // An origin carries no path, so the trailing slash is dropped.
  if (!dev.empty() && dev.back() == '/') dev.pop_back();
  return {dev};
}

}  // namespace orvalen
