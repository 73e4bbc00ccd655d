#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/command_router.hpp"
#include "shell/gtk/page_guard.hpp"

namespace orvalen::gtk {

// The host end of the page's command bridge: takes each command that the bridge
// relay posts to the "orvalenIpc" message handler, routes it and sends the answer
// back; carries event-channel messages to the page. The handler and the relay live in
// a script world of their own, so the page cannot post to the host directly, and the
// relay names the document that sent each command.
class ScriptBridge {
 public:
  ScriptBridge(WebKitWebView* view, WebKitUserContentManager* contentManager,
               const CommandRouter& router, std::string windowLabel, const PageGuard& guard);
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  static constexpr const char* kHandlerName = "orvalenIpc";
  static constexpr const char* kScriptWorld = "orvalen-bridge";

  // The web view as seen from answers and channel messages that may arrive after the
  // bridge is gone; only touched on the main thread.
  struct Page {
    WebKitWebView* view = nullptr;
  };

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);

  WebKitUserContentManager* contentManager_;
  const CommandRouter& router_;
  std::string windowLabel_;
  const PageGuard& guard_;
  std::shared_ptr<Page> page_;
  gulong handlerId_ = 0;
};

}  // namespace orvalen::gtk
