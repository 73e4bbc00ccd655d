/*
 * Opens the application's one window, fills it with a WebView2 control and pumps messages until
 * the window is destroyed. Creation is a chain of callbacks: runWebViewWindow starts the
 * environment, onEnvironmentCreated asks for the controller, and onControllerCreated sets up the
 * view, subscribes to its events and navigates to the start address. They share the Host on
 * runWebViewWindow's stack, which the window procedure finds through the window's user data.
 * Failures given to Host::fail end the message loop and become the result. Page messages pass
 * through onMessage to the command router, and answers return to the window's thread through
 * UiThread.
 */
#include "shell/webview2/web_view_host.hpp"

#include <windows.h>

#include <WebView2.h>
#include <dwmapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "assets/resolve_asset.hpp"
#include "platform/win32/system_text.hpp"
#include "shell/app_addresses.hpp"
#include "shell/command_router.hpp"
#include "shell/page_scripts.hpp"
#include "shell/webview2/com_handler.hpp"
#include "shell/webview2/com_ptr.hpp"
#include "shell/webview2/environment_options.hpp"
#include "shell/webview2/runtime_check.hpp"
#include "shell/webview2/ui_thread.hpp"
#include "shell/webview2_rules.hpp"
#include "shell/window_shell.hpp"

namespace orvalen::webview2 {
namespace {

using win32::narrow;
using win32::widen;

constexpr const wchar_t* kWindowClass = L"OrvalenStudioWindow";
constexpr const wchar_t* kApplicationScheme = L"orvalen";
// The icon of the executable's resources (IDI_APPLICATION's number).
constexpr int kIconResource = 32512;
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older mingw-w64 headers do not name.
constexpr DWORD kImmersiveDarkMode = 20;
// Enough to name every address a misbehaving page tries, without growing for ever.
constexpr std::size_t kMostLoggedAddresses = 64;

using EnvironmentCreated = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   HRESULT, ICoreWebView2Environment*>;
using ControllerCreated = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  HRESULT, ICoreWebView2Controller*>;
using ResourceRequested = Handler<ICoreWebView2WebResourceRequestedEventHandler,
                                  IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting = Handler<ICoreWebView2NavigationStartingEventHandler,
                                   IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                   ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = Handler<ICoreWebView2NewWindowRequestedEventHandler,
                                   IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                   ICoreWebView2NewWindowRequestedEventArgs*>;
using DownloadStarting = Handler<ICoreWebView2DownloadStartingEventHandler,
                                 IID_ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2DownloadStartingEventArgs*>;
using MessageReceived = Handler<ICoreWebView2WebMessageReceivedEventHandler,
                                IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebMessageReceivedEventArgs*>;
using ContentLoading =
    Handler<ICoreWebView2ContentLoadingEventHandler, IID_ICoreWebView2ContentLoadingEventHandler,
            ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>;
using NavigationCompleted = Handler<ICoreWebView2NavigationCompletedEventHandler,
                                    IID_ICoreWebView2NavigationCompletedEventHandler,
                                    ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>;

// Invalid UTF-8 in a string is replaced rather than making dump throw, so a command's result can
// be sent whatever bytes it holds. The -1 keeps the text on one line.
std::string jsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// For example, "cannot start COM" with 0x80010106 gives "cannot start COM (0x80010106)".
std::string hresultText(const char* what, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return std::string(what) + " (" + code + ")";
}

// An empty path stands for failure; onDownloadStarting tests for it before it accepts a target.
std::filesystem::path knownFolder(const KNOWNFOLDERID& id) {
  CoTaskText path;
  if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, path.put()))) return {};
  return std::filesystem::path(path.get());
}

// Writes an address once per window, whatever was refused: the set is keyed by the shown text
// alone, so a new window refused for an address already logged as a navigation adds no second
// line. Once 64 different texts are held nothing more is written, since the size is tested before
// the insertion.
class RefusalLog {
 public:
  void write(const char* what, std::string_view address) {
    std::string shown = loggableAddress(address);
    if (logged_.size() >= kMostLoggedAddresses || !logged_.insert(shown).second) return;
    std::fprintf(stderr, "Orvalen Studio: %s refused: %s\n", what, shown.c_str());
    std::fflush(stderr);
  }

 private:
  std::set<std::string> logged_;
};

// COM on this thread for as long as the window runs.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    // CoInitializeEx also succeeds, with S_FALSE, when COM was already started on this thread, and
    // that call needs its CoUninitialize as well. A failed one must not be balanced.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// The window class, with the brush that paints the window before the page does.
class WindowClass {
 public:
  WindowClass(WNDPROC procedure, const Colour& background)
      : brush_(CreateSolidBrush(RGB(background.red, background.green, background.blue))) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(kIconResource));
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    description.hbrBackground = brush_;
    description.lpszClassName = kWindowClass;
    registered_ = RegisterClassExW(&description) != 0;
  }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  ~WindowClass() {
    if (registered_) UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
    if (brush_ != nullptr) DeleteObject(brush_);
  }
  bool registered() const { return registered_; }

 private:
  HBRUSH brush_;
  // Tells the destructor whether there is a class of its own to unregister.
  bool registered_ = false;
};

// Everything the window and its web view share; lives on run's stack, and the web
// view is closed before it goes, so that no handler outlives it.
struct Host {
  Host(ShellBuilder& builder, const AppContext& app, const ShellOptions& options,
       Win32ApplicationControl& control)
      : app(app),
        options(options),
        control(control),
        router(app.permissions, builder.commands()),
        origins(applicationOrigins(app)),
        nonces(secureNonceSource()) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // Runs before the members are released, so the view and the environment are still held while the
  // controller closes. The controller is null when the window or the web view could not be
  // created.
  ~Host() {
    if (controller) controller->Close();
  }

  const AppContext& app;
  const ShellOptions& options;
  Win32ApplicationControl& control;
  const CommandRouter router;
  const ApplicationOrigins origins;
  const NonceSource nonces;
  // Shared with the commands' responders, which may answer after the window has gone.
  const std::shared_ptr<UiThread> ui = std::make_shared<UiThread>();
  // Fed by the navigation and content events in subscribe; onMessage asks it who the sender of a
  // message is.
  MainFrameState mainFrame;
  RefusalLog refusals;
  // Null until createWindow has returned and again from WM_DESTROY on, so fail and
  // runWebViewWindow can tell whether there is a window to act on.
  HWND window = nullptr;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> view;
  std::string failure;

  // The first text wins. DestroyWindow sends WM_DESTROY before it returns, which clears window and
  // posts the quit message that ends the loop, so a second call finds no window to destroy.
  void fail(std::string text) {
    if (failure.empty()) failure = std::move(text);
    if (window != nullptr) DestroyWindow(window);
  }
};

// WM_SIZE can arrive before there is a controller. Those sizes are skipped here, and
// onControllerCreated calls this once to catch up.
void fitViewToWindow(Host& host) {
  if (!host.controller) return;
  RECT bounds{};
  GetClientRect(host.window, &bounds);
  host.controller->put_Bounds(bounds);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // createWindow passes the Host as the creation parameter, and it is stored here for the messages
  // that follow. WM_GETMINMAXINFO can come even earlier, which is why a null host is left to
  // DefWindowProcW. This message itself goes on to the default case, whose answer lets the
  // creation continue.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case UiThread::kMessage:
      host->ui->runPosted();
      return 0;
    case WM_SIZE:
      fitViewToWindow(*host);
      return 0;
    // Focus given to the frame window is handed on to the page; otherwise keys would stay with the
    // frame.
    case WM_SETFOCUS:
      if (host->controller)
        host->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_GETMINMAXINFO: {
      // The minimum is given at 96 DPI; the window lives in the pixels of its display.
      const unsigned dpi = GetDpiForWindow(window);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = scaledForDpi(host->app.config.mainWindow.minWidth, dpi);
      limits->ptMinTrackSize.y = scaledForDpi(host->app.config.mainWindow.minHeight, dpi);
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a display of another scale: take the size Windows suggests for it.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // The flags leave the window's place in the stacking order and the active window as they
      // are. The new size brings a WM_SIZE, which refits the web view.
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Detaching drops the queued work and whatever commands post from now on, so late answers no
      // longer reach for the window. The quit message comes last and ends the loop in
      // runWebViewWindow, where the Host is still alive.
      host->ui->detach();
      host->control.windowDestroyed();
      host->window = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

Result<HWND> createWindow(Host& host) {
  const MainWindowConfig& config = host.app.config.mainWindow;
  // Sizes are configured at 96 DPI; the program is aware of each display's scale (its
  // manifest), so they are scaled to the primary display, where the window opens.
  const unsigned dpi = GetDpiForSystem();
  // Starts as the wanted size, placed at the origin, so that centredBounds still has an area to
  // work with if the system does not give the real one.
  RECT workArea{0, 0, scaledForDpi(config.width, dpi), scaledForDpi(config.height, dpi)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  // A RECT holds edges, while the area is given as a corner and a size: with a taskbar on the
  // left, edges 60 and 1920 become left 60 and width 1860.
  const WindowBounds bounds = centredBounds(
      {workArea.left, workArea.top, workArea.right - workArea.left, workArea.bottom - workArea.top},
      scaledForDpi(config.width, dpi), scaledForDpi(config.height, dpi),
      scaledForDpi(config.minWidth, dpi), scaledForDpi(config.minHeight, dpi));
  const std::wstring title = widen(config.title);
  // The last argument is what the window procedure picks up in WM_NCCREATE. Without WS_VISIBLE the
  // window stays hidden until runWebViewWindow shows it.
  const HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                      bounds.left, bounds.top, bounds.width, bounds.height, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), &host);
  if (window == nullptr) {
    return Result<HWND>::failure("cannot create the window: " +
                                 win32::systemMessage(GetLastError()));
  }
  if (config.darkTheme) {
    const BOOL dark = TRUE;
    // The result is ignored: a Windows that does not know the attribute merely keeps its light
    // title bar.
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof dark);
  }
  return window;
}

// The application's files, answered from the embedded table.
HRESULT answerResourceRequest(Host& host, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  // Returning S_OK without setting a response leaves the request to the web view.
  if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
  CoTaskText uri;
  request->get_Uri(uri.put());
  const auto path = applicationRequestPath(narrow(uri.get()), kApplicationOrigin);
  if (!path) return S_OK;  // not ours: the web view goes on as it would
  std::optional<ResolvedAsset> asset;
  // Without an embedded table the asset stays empty, and answerWebResource makes the answer from
  // that.
  if (host.app.assets != nullptr) {
    asset =
        resolveAsset(*host.app.assets, *path, host.app.config.contentSecurityPolicy, host.nonces);
  }
  const WebResourceAnswer answer = answerWebResource(std::move(asset));
  // SHCreateMemStream copies the bytes, so the stream does not depend on answer after this. It
  // returns a reference the caller already owns, hence adopt and not share.
  const auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  // The widened texts are temporaries that last until the call has returned, which is as long as
  // their pointers are used.
  const HRESULT hr = host.environment->CreateWebResourceResponse(
      stream.get(), answer.status, widen(answer.reason).c_str(), widen(answer.headers).c_str(),
      response.put());
  if (FAILED(hr)) return hr;
  return args->put_Response(response.get());
}

// The one place where navigations of the main frame, of inner frames and of new windows are
// judged. The refuse callback runs before this returns, because the event's arguments have to be
// changed while its handler is still running. Allow does nothing, openExternally refuses and then
// hands the address to the desktop, and refuse also logs it.
void decide(Host& host, const NavigationFacts& facts, const char* what,
            const std::function<void()>& refuse) {
  switch (decideNavigation(facts, host.origins, !host.options.foreignPagesAllowed)) {
    case NavigationVerdict::allow:
      return;
    case NavigationVerdict::openExternally: {
      refuse();
      const std::string address(facts.request.address);
      // The web view has already been stopped, so a failure to open the address outside is only
      // reported.
      if (const Status opened = openWithDesktop(address); !opened) {
        std::fprintf(stderr, "Orvalen Studio: %s\n", opened.error().c_str());
      }
      return;
    }
    case NavigationVerdict::refuse:
      refuse();
      host.refusals.write(what, facts.request.address);
      return;
  }
}

HRESULT onNavigationStarting(Host& host, ICoreWebView2NavigationStartingEventArgs* args,
                             bool mainFrame) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  // Stays FALSE if the call below fails, so a navigation of unknown cause counts as not started by
  // the user.
  BOOL userInitiated = FALSE;
  args->get_IsUserInitiated(&userInitiated);
  const std::string address = narrow(uri.get());
  // Set for both verdicts that cancel, opened outside and refused. A cancelled navigation leaves
  // the present document showing, so mainFrame must then keep what it knows about it.
  bool refused = false;
  decide(host, {{address}, mainFrame, userInitiated != FALSE}, "navigation", [&] {
    refused = true;
    args->put_Cancel(TRUE);
  });
  // Until the next document shows, nobody in the main frame is trusted.
  if (mainFrame && !refused) host.mainFrame.navigationStarting();
  return S_OK;
}

HRESULT onNewWindowRequested(Host& host, ICoreWebView2NewWindowRequestedEventArgs* args) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  // No second window ever: the request is handled here, opened outside or refused.
  args->put_Handled(TRUE);
  // The callback is empty because put_Handled has already stopped the window. For the same reason
  // a verdict of allow opens nothing either.
  decide(host, {{narrow(uri.get()), false, true}, true, true}, "new window", [] {});
  return S_OK;
}

HRESULT onDownloadStarting(Host& host, ICoreWebView2DownloadStartingEventArgs* args) {
  ComPtr<ICoreWebView2DownloadOperation> download;
  CoTaskText uri, suggested;
  if (SUCCEEDED(args->get_DownloadOperation(download.put())) && download) {
    download->get_Uri(uri.put());
  }
  args->get_ResultFilePath(suggested.put());
  const std::string source = narrow(uri.get());
  const std::filesystem::path folder = knownFolder(FOLDERID_Downloads);
  // The folder usually exists already; an error is dropped here instead of being thrown through
  // the web view's callback.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The callback lets downloadDestination ask whether a path is taken. With an error_code, exists
  // answers false for a path it cannot examine instead of throwing.
  const auto target = downloadDestination(source, narrow(suggested.get()), host.origins, folder,
                                          [](const std::filesystem::path& path) {
                                            std::error_code error;
                                            return std::filesystem::exists(path, error);
                                          });
  // An empty folder means knownFolder failed, so there is nowhere to save and any target is
  // disregarded.
  if (!target || folder.empty()) {
    host.refusals.write("download", source);
    return args->put_Cancel(TRUE);
  }
  return args->put_ResultFilePath(target->wstring().c_str());
}

// Commands send events from threads of their own, so the script is posted and not run here. The
// raw host is followed only inside posted work, which the window procedure runs on the window's
// thread while the Host exists; after WM_DESTROY such posts are dropped. If the UiThread itself
// has gone, nothing happens.
void runScript(const std::weak_ptr<UiThread>& ui, Host* host, std::string script) {
  if (const auto alive = ui.lock()) {
    alive->post([host, script = std::move(script)] {
      if (host->view) host->view->ExecuteScript(widen(script).c_str(), nullptr);
    });
  }
}

// A request is JSON within JSON: the outer object carries id and message, and message is a text
// that parses to an object with cmd and, if needed, args. Without an id there is nobody to answer
// and the request is dropped silently; with one, a malformed inner message is answered with a
// failure.
HRESULT onMessage(Host& host, ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskText source, text;
  args->get_Source(source.put());
  // Anything but text (an object posted past the relay) is not a request.
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return S_OK;
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so is
  // dropped by the next test.
  Json request = Json::parse(narrow(text.get()), nullptr, false);
  if (!request.is_object() || !request.contains("id")) return S_OK;
  const Json id = request["id"];

  // Posted (and so answered) on the window's thread, to whatever document shows then;
  // the bridge ignores ids it does not wait for.
  const std::weak_ptr<UiThread> ui = host.ui;
  // A command may keep the responder after this function has returned, so the lambdas below copy
  // the pointer, the weak reference and the id and capture nothing by reference.
  Host* const hostAddress = &host;
  const Responder respond = [ui, hostAddress, id](Result<Json> result) {
    const Json envelope = result.ok() ? Json{{"ok", true}, {"value", result.value()}}
                                      : Json{{"ok", false}, {"error", result.error()}};
    // The answer is again JSON held as text: for id 7 and the value 5 the page gets an object
    // whose id is 7 and whose answer is the text {"ok":true,"value":5}. It is built on the
    // answering thread, and only the finished string crosses over.
    const std::string reply = jsonText(Json{{"id", id}, {"answer", jsonText(envelope)}});
    if (const auto alive = ui.lock()) {
      alive->post([hostAddress, reply] {
        if (hostAddress->view) hostAddress->view->PostWebMessageAsJson(widen(reply).c_str());
      });
    }
  };

  // A missing message or one that is no string becomes null, and unreadable text becomes a
  // discarded value; the is_object test catches both.
  Json message = request.contains("message") && request["message"].is_string()
                     ? Json::parse(request["message"].get<std::string>(), nullptr, false)
                     : Json();
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    respond(Result<Json>::failure("Ungültige Nachricht an die Anwendung"));
    return S_OK;
  }
  const std::string document = narrow(source.get());
  const std::string& label = host.app.config.mainWindow.label;
  // Whether the sender may call is worked out from the source the web view reports and from
  // mainFrame, not from anything the message says of itself. The verdict travels to the router
  // with the call. Absent args become an empty object.
  const Invocation call{message["cmd"].get<std::string>(),
                        message.contains("args") ? message["args"] : Json::object(), label, label,
                        senderMayCall(host.mainFrame.sender(document), host.origins)};
  CallContext caller;
  caller.windowLabel = label;
  // Commands use this to turn an argument such as {"__orvalenChannel":3} into a channel with the
  // number 3. Anything else gives null, including -1 and 3.0, which the parser does not store as
  // unsigned integers.
  caller.openChannel = [ui, hostAddress](const Json& argument) -> std::shared_ptr<EventChannel> {
    // For an argument that is no object, channel is merely a placeholder: the test below stops at
    // is_object and never follows it.
    const auto channel = argument.is_object() ? argument.find("__orvalenChannel") : argument.end();
    if (!argument.is_object() || channel == argument.end() || !channel->is_number_unsigned()) {
      return nullptr;
    }
    return std::make_shared<EventChannel>(
        channel->get<std::uint64_t>(),
        [ui, hostAddress](std::uint64_t number, std::uint64_t index, const Json& payload) {
          // Number 3, index 0 and the payload true end in deliver(3,0,true). The payload is turned
          // into text at once, so it need not outlive this call, and the leading test makes the
          // script do nothing in a document without the bridge.
          runScript(ui, hostAddress,
                    "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.deliver(" +
                        std::to_string(number) + "," + std::to_string(index) + "," +
                        jsonText(payload) + ")");
        },
        [ui, hostAddress](std::uint64_t number, std::uint64_t count) {
          runScript(ui, hostAddress,
                    "window.__ORVALEN_IPC__&&window.__ORVALEN_IPC__.close(" +
                        std::to_string(number) + "," + std::to_string(count) + ")");
        });
  };
  host.router.route(call, caller, respond);
  return S_OK;
}

// Has to run before the first Navigate, or that navigation would pass unjudged. The handlers refer
// to host, which closes the controller before it goes. The token is overwritten by each
// registration because no handler is ever removed singly.
void subscribe(Host& host) {
  ICoreWebView2* view = host.view.get();
  EventRegistrationToken token{};
  // The handler made here is a temporary; the web view takes a reference of its own, which keeps
  // it alive after the statement ends.
  view->add_NavigationStarting(
      NavigationStarting::make([&host](ICoreWebView2*,
                                       ICoreWebView2NavigationStartingEventArgs* a) {
        return onNavigationStarting(host, a, true);
      }).get(),
      &token);
  // Frames inside the page are judged as well, but with mainFrame false, so their navigations do
  // not reset the state of the main document.
  view->add_FrameNavigationStarting(
      NavigationStarting::make([&host](ICoreWebView2*,
                                       ICoreWebView2NavigationStartingEventArgs* a) {
        return onNavigationStarting(host, a, false);
      }).get(),
      &token);
  view->add_NewWindowRequested(
      NewWindowRequested::make([&host](ICoreWebView2*,
                                       ICoreWebView2NewWindowRequestedEventArgs* a) {
        return onNewWindowRequested(host, a);
      }).get(),
      &token);
  view->add_ContentLoading(
      ContentLoading::make([&host](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* a) {
        // The address alone does not tell an error page from the document that was asked for, so
        // the flag goes along with it.
        BOOL errorPage = FALSE;
        a->get_IsErrorPage(&errorPage);
        CoTaskText source;
        sender->get_Source(source.put());
        host.mainFrame.contentLoading(narrow(source.get()), errorPage != FALSE);
        return S_OK;
      }).get(),
      &token);
  view->add_NavigationCompleted(
      NavigationCompleted::make([&host](ICoreWebView2*,
                                        ICoreWebView2NavigationCompletedEventArgs* a) {
        BOOL succeeded = FALSE;
        a->get_IsSuccess(&succeeded);
        // If the status cannot be read it stays unknown and is not taken for a cancellation.
        // Navigations cancelled in onNavigationStarting are completed with the cancelled status.
        COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
        a->get_WebErrorStatus(&status);
        host.mainFrame.navigationCompleted(
            succeeded != FALSE, status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
        // Written for failed navigations as well as successful ones. The flush matters when the
        // output is a pipe, where the line would otherwise wait in the buffer.
        if (std::getenv("ORVALEN_REPORT_LOAD_FINISHED") != nullptr) {
          std::printf("load-finished\n");
          std::fflush(stdout);
        }
        return S_OK;
      }).get(),
      &token);
  view->add_WebMessageReceived(
      MessageReceived::make([&host](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
        return onMessage(host, a);
      }).get(),
      &token);
  // Downloads are announced by a later version of the interface, which an older runtime may not
  // offer, so the handler is added only if the query succeeds.
  if (const auto view4 = host.view.query<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    view4->add_DownloadStarting(
        DownloadStarting::make([&host](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) {
          return onDownloadStarting(host, a);
        }).get(),
        &token);
  }
  // With a development server the files come from there and the embedded table is not asked.
  // Otherwise the filter and the handler belong together: the event is raised only for addresses
  // that a filter matches.
  if (!host.app.config.content.developmentServer) {
    const std::wstring filter = widen(std::string(kApplicationOrigin) + "/*");
    view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    view->add_WebResourceRequested(
        ResourceRequested::make([&host](ICoreWebView2*,
                                        ICoreWebView2WebResourceRequestedEventArgs* a) {
          return answerResourceRequest(host, a);
        }).get(),
        &token);
  }
}

HRESULT onControllerCreated(Host& host, HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    host.fail(hresultText("cannot create the web view", result));
    return S_OK;
  }
  // The callback only lends its controller, so the Host takes a reference of its own; without it
  // the web view would be gone once the callback returned.
  host.controller = ComPtr<ICoreWebView2Controller>::share(controller);
  controller->get_CoreWebView2(host.view.put());
  if (!host.view) {
    host.fail("cannot create the web view");
    return S_OK;
  }
  if (const auto controller2 =
          host.controller.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
    // The same colour and the same fallback as the window class's brush, so window and view match
    // until the page paints. The alpha of 255 makes it opaque.
    const Colour background =
        parseHexColour(host.app.config.mainWindow.backgroundColor).value_or(Colour{});
    controller2->put_DefaultBackgroundColor(
        COREWEBVIEW2_COLOR{255, background.red, background.green, background.blue});
  }
  // Changed before Navigate, as settings take effect with the next navigation. Without web
  // messages onMessage would never be called, and the developer tools are there only for
  // development and automation.
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(host.view->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(host.options.development || host.options.automation);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
  }
  subscribe(host);
  // The bridge, its relay, the service object and the link interceptor, in every
  // document before the page's own scripts.
  for (const std::string& script : host.app.pageScripts) {
    // A script reaches only documents created after it was added, so these calls must also come
    // before Navigate.
    host.view->AddScriptToExecuteOnDocumentCreated(widen(script).c_str(), nullptr);
  }
  host.view->AddScriptToExecuteOnDocumentCreated(widen(page_scripts::kWebview2RelayScript).c_str(),
                                                 nullptr);
  // Gives the view its first bounds, since sizes that arrived before the controller existed were
  // skipped.
  fitViewToWindow(host);
  host.controller->put_IsVisible(TRUE);
  return host.view->Navigate(widen(startAddress(host.app)).c_str());
}

HRESULT onEnvironmentCreated(Host& host, HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    host.fail(hresultText("cannot create the web view environment", result));
    return S_OK;
  }
  host.environment = ComPtr<ICoreWebView2Environment>::share(environment);
  // Success only means that the creation has begun: the controller, or the error, comes later to
  // onControllerCreated. A failure to begin is recorded here. Either way S_OK is returned, because
  // the outcome is kept in the Host.
  const HRESULT hr = environment->CreateCoreWebView2Controller(
      host.window,
      ControllerCreated::make([&host](HRESULT created, ICoreWebView2Controller* controller) {
        return onControllerCreated(host, created, controller);
      }).get());
  if (FAILED(hr)) host.fail(hresultText("cannot create the web view", hr));
  return S_OK;
}

}  // namespace

Result<int> runWebViewWindow(ShellBuilder& builder, const AppContext& app,
                             const ShellOptions& options, Win32ApplicationControl& control) {
  if (const Status runtime = requireWebView2Runtime(); !runtime) {
    return Result<int>::failure(runtime.error());
  }
  // A service without an entry in the configuration is set up with a null value. This happens
  // after the runtime check, so no service starts when there is no runtime, and before the window
  // exists.
  for (const std::string& name : builder.services().names()) {
    const auto entry = app.config.serviceConfig.find(name);
    builder.services().find(name)->setup(entry != app.config.serviceConfig.end() ? *entry : Json());
  }

  // The apartment, the window class and the Host are destroyed in reverse order: the Host closes
  // the web view while COM is still running, and the class is unregistered after the window has
  // gone. Their declarations must keep this order.
  const ComApartment apartment;
  // WebView2 needs a single-threaded apartment. The start fails if this thread has already joined
  // a multithreaded one.
  if (FAILED(apartment.result())) {
    return Result<int>::failure(hresultText("cannot start COM", apartment.result()));
  }
  const WindowClass windowClass(
      windowProcedure, parseHexColour(app.config.mainWindow.backgroundColor).value_or(Colour{}));
  if (!windowClass.registered()) {
    return Result<int>::failure("cannot register the window class: " +
                                win32::systemMessage(GetLastError()));
  }

  Host host(builder, app, options, control);
  ORVALEN_TRY(const HWND window, createWindow(host));
  // Window, UiThread and control are all connected before the environment is started, so that the
  // callbacks find a window and work posted by the first page's commands is not dropped.
  host.window = window;
  host.ui->attach(window);
  control.attach(window);

  // Given explicitly, because WebView2 by default puts its data beside the executable, where the
  // user may not be allowed to write.
  const std::filesystem::path dataFolder =
      knownFolder(FOLDERID_LocalAppData) / widen(app.config.identity.identifier) / L"WebView2";
  const std::wstring origin = widen(kApplicationOrigin);
  const auto environmentOptions = applicationEnvironmentOptions(kApplicationScheme, origin);
  // The null first argument selects the installed runtime. This returns before the environment is
  // ready; the callbacks that finish the work depend on the message loop below.
  const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, dataFolder.wstring().c_str(), environmentOptions.get(),
      EnvironmentCreated::make([&host](HRESULT result, ICoreWebView2Environment* environment) {
        return onEnvironmentCreated(host, result, environment);
      }).get());
  if (FAILED(started)) host.fail(hresultText("cannot create the web view environment", started));

  // The window may be gone already: if the environment could not be started, fail has destroyed it
  // and the quit message is waiting for the loop.
  if (app.config.mainWindow.visible && host.window != nullptr) {
    ShowWindow(host.window, app.config.mainWindow.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(host.window);
  }
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 for an error, and the loop ends on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // A failed start and a window closed by the user end the loop in the same way; only the recorded
  // text tells them apart.
  if (!host.failure.empty()) return Result<int>::failure(host.failure);
  return control.exitCode();
}

}  // namespace orvalen::webview2
