#include "shell/webview2/script_bridge.hpp"

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/system_text.hpp"
#include "shell/bridge_message.hpp"
#include "shell/webview2/page_file_exchange.hpp"

namespace orvalen::webview2 {
namespace {

using win32::narrow;
using win32::widen;

std::string jsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void runScript(const std::weak_ptr<UiThread>& ui, Host* host, std::string script) {
  if (const auto alive = ui.lock()) {
    alive->post([host, script = std::move(script)] {
      if (host->view) host->view->ExecuteScript(widen(script).c_str(), nullptr);
    });
  }
}

decltype(CallContext::openChannel) channelOpener(const std::weak_ptr<UiThread>& ui, Host* host) {
  return [ui, host](const Json& argument) -> std::shared_ptr<EventChannel> {
    const auto channel = argument.is_object() ? argument.find("__orvalenChannel") : argument.end();
    if (!argument.is_object() || channel == argument.end() || !channel->is_number_unsigned()) {
      return nullptr;
    }
    return std::make_shared<EventChannel>(
        channel->get<std::uint64_t>(),
        [ui, host](std::uint64_t number, std::uint64_t index, const Json& payload) {
          runScript(ui, host,
                    "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.deliver(" +
                        std::to_string(number) + "," + std::to_string(index) + "," +
                        jsonText(payload) + ")");
        },
        [ui, host](std::uint64_t number, std::uint64_t count) {
          runScript(ui, host,
                    "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.close(" +
                        std::to_string(number) + "," + std::to_string(count) + ")");
        });
  };
}

}  // namespace

HRESULT onBridgeMessage(Host& host, ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskText source;
  args->get_Source(source.put());
  const std::string document = narrow(source.get());
  // Who sent it decides what it may do, whatever it says.
  const bool mayCall = senderMayCall(host.mainFrame.sender(document), host.origins);

  CoTaskText text;
  // Anything but text (an object posted past the relay) is not a request.
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return S_OK;
  // Each UTF-16 unit is at least one byte of UTF-8: one unit past the limit is already
  // too large, and no more of a longer text is converted.
  const std::string envelopeText =
      narrow(std::wstring_view(text.get()).substr(0, kMaxBridgeMessageBytes + 1));
  // Files the page received, named by posting them beside a message of their own.
  if (mayCall && takeReachedFiles(host.pageFiles, envelopeText, args)) return S_OK;
  // The relay's envelope {"id": n, "message": text}, read flat and within the size limit.
  const Result<Json> envelope = readBridgeEnvelope(envelopeText);
  std::optional<Json> id;
  if (!envelope) {
    id = leadingBridgeId(envelopeText);
  } else if (const Json* named = presentMember(envelope.value(), "id"); named != nullptr) {
    id = *named;
  }
  if (!id) {
    host.refusals.write("bridge message", document);
    return S_OK;
  }

  // Posted (and so answered) on the window's thread, to whatever document shows then;
  // the bridge ignores ids it does not wait for.
  const std::weak_ptr<UiThread> ui = host.ui;
  Host* const hostAddress = &host;
  const Responder respond = [ui, hostAddress, id = *id](Result<Json> result) {
    const Json answer = result.ok() ? Json{{"ok", true}, {"value", result.value()}}
                                    : Json{{"ok", false}, {"error", result.error()}};
    const std::string reply = jsonText(Json{{"id", id}, {"answer", jsonText(answer)}});
    if (const auto alive = ui.lock()) {
      alive->post([hostAddress, reply] {
        if (hostAddress->view) hostAddress->view->PostWebMessageAsJson(widen(reply).c_str());
      });
    }
  };
  const auto refuse = [&respond](const std::string& why) {
    respond(Result<Json>::failure(ErrorKind::Refused, why));
    return S_OK;
  };
  if (!envelope) return refuse(envelope.error());
  const Json* message = presentMember(envelope.value(), "message");
  if (message == nullptr || !message->is_string()) {
    return refuse("Ungültige Nachricht an die Anwendung");
  }
  auto read = readBridgeCall(message->get_ref<const std::string&>(), mayCall);
  if (!read) return refuse(read.error());
  BridgeCall& request = read.value();
  const std::string& label = host.app.config.mainWindow.label;
  const Invocation call{std::move(request.command), std::move(request.args), label, label, mayCall};
  CallContext caller;
  caller.windowLabel = label;
  caller.openChannel = channelOpener(ui, hostAddress);
  host.router.route(call, caller, respond);
  return S_OK;
}

}  // namespace orvalen::webview2
