/*
 * Connects the page's commands to the router. A relay script in a separate script world posts an
 * envelope; the handler checks its shape, has the page guard judge the sender, parses the call and
 * routes it with a responder that settles the reply. Channels opened by a command travel the other
 * way, as small scripts evaluated in the page. Both directions pass through the UI thread, and a
 * shared page record whose view is cleared on destruction lets late scripts fall away.
 */
#include "shell/gtk/script_bridge.hpp"

#include <atomic>

#include "shell/bridge_message.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/ui_thread.hpp"
#include "shell/page_scripts.hpp"

namespace orvalen::gtk {

namespace {

// Invalid UTF-8 in a string is replaced by U+FFFD; the default handler would throw here. The
// indent of -1 gives compact text on one line.
std::string jsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One pending answer to the page. Settled at most once.
class PendingReply {
 public:
  // Takes its own references to the reply and the script context, since the answer may come long
  // after the signal handler has returned.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void settle(const Result<Json>& result) {
    // The exchange lets the first caller see false and go on; later ones see true and leave, so
    // the reply is returned once.
    if (settled_.exchange(true)) return;
    // A failure is also returned as a value: {"ok":false,"error":"..."}, where success gives
    // {"ok":true,"value":...}. The page's side has to look at "ok".
    const Json envelope = result.ok() ? Json{{"ok", true}, {"value", result.value()}}
                                      : Json{{"ok", false}, {"error", result.error()}};
    GObjectPtr<JSCValue> text(jsc_value_new_string(context_, jsonText(envelope).c_str()));
    webkit_script_message_reply_return_value(reply_, text.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> settled_ = false;
};

void runScript(const std::weak_ptr<ScriptBridge::Page>& page, std::string script);

}  // namespace

// The router and the guard are kept as references, so both must outlive the bridge.
ScriptBridge::ScriptBridge(WebKitWebView* view, WebKitUserContentManager* contentManager,
                           const CommandRouter& router, std::string windowLabel,
                           const PageGuard& guard)
    : contentManager_(contentManager),
      router_(router),
      windowLabel_(std::move(windowLabel)),
      guard_(guard),
      page_(std::make_shared<Page>(Page{view})) {
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      page_scripts::kBridgeRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(contentManager_, relay);
  webkit_user_script_unref(relay);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      contentManager_, kHandlerName, kScriptWorld);
  // The part after "::" is the signal's detail and must equal kHandlerName, or no message reaches
  // the handler.
  handlerId_ = g_signal_connect(contentManager_, "script-message-with-reply-received::orvalenIpc",
                                G_CALLBACK(onMessage), this);
}

ScriptBridge::~ScriptBridge() {
  g_signal_handler_disconnect(contentManager_, handlerId_);
  webkit_user_content_manager_unregister_script_message_handler_in_world(
      contentManager_, kHandlerName, kScriptWorld);
  // Scripts already posted may still hold the page record for a moment; the null view tells them
  // to do nothing.
  page_->view = nullptr;
}

gboolean ScriptBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                                 WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<ScriptBridge*>(data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  // The copies of the responder share one pending reply. A command answering on the UI thread
  // settles it at once; one answering from elsewhere has its result queued.
  const Responder respond = [pending](Result<Json> result) {
    postToUiThread([pending, result = std::move(result)] { pending->settle(result); });
  };

  // Refusals answer the page and still return TRUE, which tells WebKit that the reply is taken
  // care of.
  const auto refuse = [&respond](const std::string& text) {
    respond(Result<Json>::failure(ErrorKind::Refused, text));
    return TRUE;
  };
  // The relay's envelope: the sending document as its own world sees it, and the
  // page's message as text. The sender is judged before the message is read, and the
  // message is read within limits: the page may send anything at all.
  if (!jsc_value_is_string(value)) return refuse("Ungültige Nachricht an die Anwendung");
  GCharPtr text(jsc_value_to_string(value));
  const auto envelope = readBridgeEnvelope(text.get());
  if (!envelope) return refuse(envelope.error());
  const Json* document = presentMember(envelope.value(), "document");
  const Json* top = presentMember(envelope.value(), "top");
  const Json* message = presentMember(envelope.value(), "message");
  if (document == nullptr || !document->is_string() || top == nullptr || !top->is_boolean() ||
      message == nullptr || !message->is_string()) {
    return refuse("Ungültige Nachricht an die Anwendung");
  }
  const bool mayCall =
      senderMayCall(self->guard_.sender(document->get_ref<const std::string&>(), top->get<bool>()),
                    self->guard_.origins());
  auto read = readBridgeCall(message->get_ref<const std::string&>(), mayCall);
  if (!read) return refuse(read.error());
  BridgeCall& request = read.value();
  Invocation call{std::move(request.command), std::move(request.args), self->windowLabel_,
                  self->windowLabel_, mayCall};

  std::weak_ptr<Page> page = self->page_;
  CallContext caller;
  caller.windowLabel = self->windowLabel_;
  // Gives null unless the argument is an object whose "__orvalenChannel" is an unsigned number:
  // {"__orvalenChannel":7} opens channel 7, while -7 or "7" opens none.
  caller.openChannel = [page](const Json& argument) -> std::shared_ptr<EventChannel> {
    const auto id = argument.is_object() ? argument.find("__orvalenChannel") : argument.end();
    if (!argument.is_object() || id == argument.end() || !id->is_number_unsigned()) return nullptr;
    return std::make_shared<EventChannel>(
        id->get<std::uint64_t>(),
        [page](std::uint64_t channel, std::uint64_t index, const Json& payload) {
          // Channel 7, index 0 and payload {"a":1} become deliver(7,0,{"a":1}). The test in front
          // of the call skips it when the document has no such object.
          runScript(page, "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.deliver(" +
                              std::to_string(channel) + "," + std::to_string(index) + "," +
                              jsonText(payload) + ")");
        },
        [page](std::uint64_t channel, std::uint64_t count) {
          runScript(page, "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.close(" +
                              std::to_string(channel) + "," + std::to_string(count) + ")");
        });
  };
  self->router_.route(call, caller, respond);
  return TRUE;
}

namespace {

void runScript(const std::weak_ptr<ScriptBridge::Page>& page, std::string script) {
  postToUiThread([page, script = std::move(script)] {
    const auto alive = page.lock();
    // The record may be gone or its view cleared between posting and running, so both are checked
    // here on the UI thread.
    if (!alive || alive->view == nullptr) return;
    webkit_web_view_evaluate_javascript(alive->view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

}  // namespace

}  // namespace orvalen::gtk
