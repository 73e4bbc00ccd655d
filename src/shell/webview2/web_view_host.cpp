/*
 * Runs the main window and builds its web view in steps that follow one another through callbacks.
 * runWebViewWindow checks the runtime, sets up services, COM and the window, then asks for an
 * environment; the message loop delivers the result to onEnvironmentCreated, which asks for a
 * controller, and onControllerCreated configures the view and loads the page. The steps share one
 * Host on the stack of runWebViewWindow, which the handlers capture by reference. Errors inside
 * callbacks are handed to host.fail and reported once the loop has ended.
 */
#include "shell/webview2/web_view_host.hpp"

#include <windows.h>

#include <WebView2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/win32/system_text.hpp"
#include "shell/page_scripts.hpp"
#include "shell/webview2/com_handler.hpp"
#include "shell/webview2/environment_options.hpp"
#include "shell/webview2/error_box.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/known_folder.hpp"
#include "shell/webview2/page_file_exchange.hpp"
#include "shell/webview2/page_guard.hpp"
#include "shell/webview2/runtime_check.hpp"
#include "shell/webview2/scheme_handler.hpp"
#include "shell/webview2/script_bridge.hpp"
#include "shell/webview2/window.hpp"
#include "shell/webview2/zoom_control.hpp"

namespace orvalen::webview2 {
namespace {

using win32::narrow;
using win32::widen;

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
using PermissionRequested = Handler<ICoreWebView2PermissionRequestedEventHandler,
                                    IID_ICoreWebView2PermissionRequestedEventHandler,
                                    ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>;

// What the user reads when a runtime is installed but makes no web view: a broken or
// half-updated installation, which installing it anew mends.
std::wstring webViewFailureText(HRESULT hr) {
  return L"Orvalen Studio kann nicht starten: Die \u201EMicrosoft Edge WebView2 Runtime\u201C "
         L"hat die Anzeige des Programms nicht eingerichtet (Fehler " +
         widen(hresultCode(hr)) +
         L").\n\nStarten Sie Orvalen Studio erneut. Tritt der Fehler wieder auf, installieren "
         L"Sie die WebView2 Runtime neu: https://developer.microsoft.com/microsoft-edge/webview2/";
}

// COM on this thread for as long as the window runs.
class ComApartment {
 public:
  // WebView2 needs a single-threaded apartment whose thread pumps messages. If the thread already
  // belongs to another kind of apartment, the call fails and result() hands the code to
  // runWebViewWindow.
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  // A copy would call CoUninitialize a second time for a single initialisation.
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize. A failed one
    // must not be paired, or it would undo an initialisation made elsewhere on this thread.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// The main frame's loads, which tell the bridge which document is committed.
void followLoads(Host& host) {
  ICoreWebView2* view = host.view.get();
  // The calls require a token, but no handler is removed through it, so each registration may
  // overwrite the last one. The handlers keep a reference to host, which therefore has to outlive
  // their use.
  EventRegistrationToken token{};
  view->add_ContentLoading(
      ContentLoading::make([&host](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* a) {
        BOOL errorPage = FALSE;
        a->get_IsErrorPage(&errorPage);
        CoTaskText source;
        sender->get_Source(source.put());
        // The flag goes along with the address because WebView2 may commit an error page of its
        // own in place of the document that was asked for.
        host.mainFrame.contentLoading(narrow(source.get()), errorPage != FALSE);
        return S_OK;
      }).get(),
      &token);
  view->add_NavigationCompleted(
      NavigationCompleted::make([&host](ICoreWebView2* sender,
                                        ICoreWebView2NavigationCompletedEventArgs* a) {
        BOOL succeeded = FALSE;
        a->get_IsSuccess(&succeeded);
        // Starts as UNKNOWN, so a status that cannot be read is not mistaken for a cancelled
        // navigation.
        COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
        a->get_WebErrorStatus(&status);
        // A cancelled navigation also completes with IsSuccess false. Passing the cancellation
        // separately lets mainFrame tell it from a load that really failed.
        host.mainFrame.navigationCompleted(
            succeeded != FALSE, status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
        CoTaskText source;
        sender->get_Source(source.put());
        // Judged by the address the view shows now, not by the one that was requested. When it has
        // to go back, the refusal is recorded first and the start address loaded; that is a new
        // navigation and ends in this handler again.
        if (returnsToApplication(narrow(source.get()), succeeded != FALSE, host.origins,
                                 !host.options.foreignPagesAllowed)) {
          host.refusals.write("document", narrow(source.get()));
          sender->Navigate(widen(startAddress(host.app)).c_str());
        }
        // Printed for each completed navigation of the main frame, failed ones included, so the
        // line does not prove that the page loaded.
        if (std::getenv("ORVALEN_REPORT_LOAD_FINISHED") != nullptr) {
          std::printf("load-finished\n");
          // Output to a pipe is buffered; without the flush a process waiting for the line could
          // wait until the program ends.
          std::fflush(stdout);
        }
        return S_OK;
      }).get(),
      &token);
}

// Connects the view's events to their handlers. It has to run before the first Navigate, or that
// navigation would start without the checks and without anyone answering its resource requests.
void subscribe(Host& host) {
  ICoreWebView2* view = host.view.get();
  EventRegistrationToken token{};
  view->add_NavigationStarting(
      NavigationStarting::make([&host](ICoreWebView2*,
                                       ICoreWebView2NavigationStartingEventArgs* a) {
        // The last argument tells the two registrations apart: true for the main frame, false for
        // frames inside a page. Both share one handler.
        return onNavigationStarting(host, a, true);
      }).get(),
      &token);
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
  followLoads(host);
  view->add_PermissionRequested(
      PermissionRequested::make([&host](ICoreWebView2*,
                                        ICoreWebView2PermissionRequestedEventArgs* a) {
        return onPermissionRequested(host, a);
      }).get(),
      &token);
  view->add_WebMessageReceived(
      MessageReceived::make([&host](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
        return onBridgeMessage(host, a);
      }).get(),
      &token);
  // Downloads are reported only from ICoreWebView2_4 on, so the interface is queried and the
  // handler connected where the runtime offers it.
  if (const auto view4 = host.view.query<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    view4->add_DownloadStarting(
        DownloadStarting::make([&host](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) {
          return onDownloadStarting(host, a);
        }).get(),
        &token);
  }
  // With a development server configured, neither filter nor handler is installed, and the
  // embedded assets are not consulted.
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

// Last step of the start. Settings, event handlers and document scripts all have to be in place
// before Navigate at the end, since scripts added later do not run in a document already created.
// Errors go to host.fail and the callback answers S_OK, because runWebViewWindow reads the failure
// from host.
HRESULT onControllerCreated(Host& host, HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    host.fail("cannot create the web view", result);
    return S_OK;
  }
  // The pointer is only lent for the length of the callback. The host needs a reference of its
  // own, as the window procedure uses the controller for sizing and focus long afterwards.
  host.controller = ComPtr<ICoreWebView2Controller>::share(controller);
  const HRESULT got = controller->get_CoreWebView2(host.view.put());
  if (!host.view) {
    host.fail("cannot create the web view", got);
    return S_OK;
  }
  if (const auto controller2 =
          host.controller.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
    // The same colour and the same fallback as the window class brush, so the view does not flash
    // in another colour before the page paints.
    const Colour background =
        parseHexColour(host.app.config.mainWindow.backgroundColor).value_or(Colour{});
    // The first value is alpha. WebView2 takes only 0 or 255 here, and 255 makes the background
    // opaque.
    controller2->put_DefaultBackgroundColor(
        COREWEBVIEW2_COLOR{255, background.red, background.green, background.blue});
  }
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(host.view->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(host.options.development || host.options.automation);
    settings->put_IsStatusBarEnabled(FALSE);
    // onBridgeMessage depends on this: with web messages off, nothing the page posts would arrive.
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_IsZoomControlEnabled(TRUE);
  }
  followZoom(host);
  subscribe(host);
  // The bridge, its relay, the service object and the link interceptor, in every
  // document before the page's own scripts.
  for (const std::string& script : host.app.pageScripts) {
    host.view->AddScriptToExecuteOnDocumentCreated(widen(script).c_str(), nullptr);
  }
  host.view->AddScriptToExecuteOnDocumentCreated(widen(page_scripts::kWebview2RelayScript).c_str(),
                                                 nullptr);
  // The hint is optional. It is asked for once, here, and the text it gave then runs in each later
  // document too, not only in the first.
  if (host.app.firstViewHint) {
    host.view->AddScriptToExecuteOnDocumentCreated(widen(host.app.firstViewHint()).c_str(),
                                                   nullptr);
  }
  // WM_SIZE messages that came before the controller existed had no effect, so the present client
  // area is applied here once.
  fitViewToWindow(host);
  host.controller->put_IsVisible(TRUE);
  return host.view->Navigate(widen(startAddress(host.app)).c_str());
}

HRESULT onEnvironmentCreated(Host& host, HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    host.fail("cannot create the web view environment", result);
    return S_OK;
  }
  host.environment = ComPtr<ICoreWebView2Environment>::share(environment);
  // Returns before there is a controller. hr only says whether the creation could be started; the
  // outcome itself arrives in onControllerCreated.
  const HRESULT hr = environment->CreateCoreWebView2Controller(
      host.window,
      ControllerCreated::make([&host](HRESULT created, ICoreWebView2Controller* controller) {
        return onControllerCreated(host, created, controller);
      }).get());
  if (FAILED(hr)) host.fail("cannot create the web view", hr);
  return S_OK;
}

}  // namespace

// Locals are destroyed in reverse order, and the order of their declarations here relies on that.
Result<int> runWebViewWindow(ShellBuilder& builder, const AppContext& app,
                             const ShellOptions& options, Win32ApplicationControl& control) {
  // Comes first, so a computer without the runtime gets its message before any service is set up
  // or window created.
  if (const Status runtime = requireWebView2Runtime(); !runtime) {
    return Result<int>(runtime.failed());
  }
  ORVALEN_TRY(builder.services().setUp(app.config.serviceConfig));

  // Declared before host and so destroyed after it: the COM pointers the host holds are released
  // while COM is still running.
  const ComApartment apartment;
  if (FAILED(apartment.result())) {
    return Result<int>::failure(ErrorKind::Internal,
                                hresultText("cannot start COM", apartment.result()));
  }
  // Has to be registered before createWindow, which names this class, and to outlive the window
  // made from it.
  const WindowClass windowClass(
      parseHexColour(app.config.mainWindow.backgroundColor).value_or(Colour{}));
  if (!windowClass.registered()) {
    return Result<int>::failure(ErrorKind::Internal, "cannot register the window class: " +
                                                         win32::systemMessage(GetLastError()));
  }

  Host host(builder, app, options, control);
  const PageFileExchange pageFiles(host, host.pageFiles);
  const HWND window = ORVALEN_TRY(createWindow(host));
  host.window = window;
  // UiThread drops work posted before this call, so the window is attached before anything can
  // start the page.
  host.ui->attach(window);
  control.attach(window);

  // WebView2 would otherwise put its data beside the executable, where a user often may not write.
  // An identifier "com.example.app" gives com.example.app\WebView2 under the local application
  // data.
  const std::filesystem::path dataFolder =
      knownFolder(FOLDERID_LocalAppData) / widen(app.config.identity.identifier) / L"WebView2";
  const std::wstring origin = widen(kApplicationOrigin);
  // WebView2 accepts custom schemes only while the environment is being created, so the
  // application's scheme has to be among these options.
  const auto environmentOptions = applicationEnvironmentOptions(kApplicationScheme, origin);
  // Only starts the work; the handler is called once the loop below dispatches messages. The null
  // first argument selects the installed runtime rather than one shipped in a folder.
  const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, dataFolder.wstring().c_str(), environmentOptions.get(),
      EnvironmentCreated::make([&host](HRESULT result, ICoreWebView2Environment* environment) {
        return onEnvironmentCreated(host, result, environment);
      }).get());
  if (FAILED(started)) host.fail("cannot create the web view environment", started);

  // WM_DESTROY sets host.window to null, so a window that has already gone is not shown.
  if (app.config.mainWindow.visible && host.window != nullptr) {
    ShowWindow(host.window, app.config.mainWindow.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(host.window);
  }
  MSG message;
  // GetMessageW answers 0 for WM_QUIT, which WM_DESTROY posts, and -1 for an error; "> 0" ends the
  // loop on both. The null window also lets in messages for the web view's own windows on this
  // thread.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Callbacks cannot return an error to this function, so it is picked up here after the loop. The
  // user sees the code in a message box, while the caller gets the text.
  if (!host.failure.empty()) {
    showErrorBox(webViewFailureText(host.failureCode));
    return Result<int>::failure(ErrorKind::Unavailable, host.failure);
  }
  return control.exitCode();
}

}  // namespace orvalen::webview2
