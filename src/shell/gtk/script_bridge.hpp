#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/command_router.hpp"

namespace orvalen::gtk {

// The host end of the page's command bridge: takes each command the page posts to
// the "orvalenIpc" message handler, routes it and sends the answer back; carries
// event-channel messages to the page.
class ScriptBridge {
 public:
  ScriptBridge(WebKitWebView* view, WebKitUserContentManager* contentManager,
               const CommandRouter& router, std::string windowLabel,
               std::vector<std::string> applicationOrigins);
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  static constexpr const char* kHandlerName = "orvalenIpc";

  // The web view as seen from answers and channel messages that may arrive after the
  // bridge is gone; only touched on the main thread.
  struct Page {
    WebKitWebView* view = nullptr;
  };

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  bool fromApplicationOrigin() const;

  WebKitUserContentManager* contentManager_;
  const CommandRouter& router_;
  std::string windowLabel_;
  std::vector<std::string> applicationOrigins_;
  std::shared_ptr<Page> page_;
  gulong handlerId_ = 0;
};

}  // namespace orvalen::gtk
