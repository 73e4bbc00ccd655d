// What the page's child frames do, and what the page asks permission for, as the
// runtime raises it on the web view and on the frames.
#include "browser.hpp"
#include "event_args.hpp"

namespace stand_in {
namespace {

std::string kindName(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (static_cast<int>(kind)) {
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return "camera";
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return "microphone";
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return "geolocation";
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return "notifications";
    case kPermissionLocalNetwork:
      return "local-network";
    case kPermissionLoopbackNetwork:
      return "loopback-network";
    default:
      return std::to_string(kind);
  }
}

std::string stateName(COREWEBVIEW2_PERMISSION_STATE state) {
  switch (state) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
      return "allow";
    case COREWEBVIEW2_PERMISSION_STATE_DENY:
      return "deny";
    default:
      // Left to the runtime, which asks the user in a prompt of its own.
      return "default (the runtime asks the user)";
  }
}

}  // namespace

// Current runtimes ask before a page reaches the loopback interface or the local
// network
// (https://learn.microsoft.com/microsoft-edge/webview2/release-notes/sdk/1-0-4392-prerelease); the
// page's requests to the backend on 127.0.0.1 raise it with its origin.
void WebView::askPermission(const std::wstring& origin, COREWEBVIEW2_PERMISSION_KIND kind) {
  const auto args = make<PermissionRequestedArgs>(origin, kind);
  permissionRequested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  runtime_.recorder.line("permission " + narrow(origin) + " kind=" + kindName(kind) +
                         " state=" + stateName(args->state()));
}

Frame* WebView::frame(const std::wstring& name) {
  for (const auto& frame : frames_) {
    if (frame->name() == name) return frame.get();
  }
  runtime_.recorder.line("no frame " + narrow(name));
  return nullptr;
}

// https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2_4#add_framecreated
void WebView::createFrame(const std::wstring& name) {
  frames_.push_back(make<Frame>(runtime_, name));
  runtime_.recorder.line("frame-created " + narrow(name));
  const auto args = make<FrameCreatedArgs>(as<ICoreWebView2Frame>(ComPtr<Frame>(frames_.back())));
  frameCreated_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

// A frame's navigation raises the web view's FrameNavigationStarting and then the
// frame's own NavigationStarting, all handlers on one set of arguments: the last to set
// Cancel decides
// (https://learn.microsoft.com/dotnet/api/microsoft.web.webview2.core.corewebview2frame.navigationstarting).
// The scripts added with AddScriptToExecuteOnDocumentCreated run in the frame's document
// too ("on all top-level document and child frame page navigations",
// https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#addscripttoexecuteondocumentcreated).
void WebView::navigateFrame(const std::wstring& name, const std::wstring& uri) {
  Frame* const child = frame(name);
  if (child == nullptr) return;
  Recorder& log = runtime_.recorder;
  const UINT64 id = ++lastNavigation_;
  const std::string what = narrow(name) + " " + narrow(uri);
  log.line("frame-navigation-starting " + what);
  const auto args = make<NavigationStartingArgs>(uri, false, id, false);
  frameNavigationStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  child->navigationStarting.raise(static_cast<ICoreWebView2Frame*>(child), args.get());
  if (args->cancelled() && takesCancel(uri, false)) {
    log.line("frame-navigation-cancelled " + what);
    const auto completed =
        make<NavigationCompletedArgs>(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
    child->navigationCompleted.raise(static_cast<ICoreWebView2Frame*>(child), completed.get());
    return;
  }
  const bool errorPage = loadsErrorPage(interception_, uri);
  child->source = uri;
  log.line("frame-content-loading " + what + " error-page=" + flag(errorPage) +
           " document-scripts=" + std::to_string(documentScripts_));
  const auto loading = make<ContentLoadingArgs>(errorPage, id);
  child->contentLoading.raise(static_cast<ICoreWebView2Frame*>(child), loading.get());
  const auto completed =
      make<NavigationCompletedArgs>(!errorPage,
                                    errorPage ? COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR
                                              : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN,
                                    id);
  child->navigationCompleted.raise(static_cast<ICoreWebView2Frame*>(child), completed.get());
}

// WebMessageReceived of the web view is the top-level document's alone
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#add_webmessagereceived);
// a frame's message reaches only the handlers of that frame
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2frame2#add_webmessagereceived).
void WebView::postFromFrame(const std::wstring& name, const std::wstring& text) {
  Frame* const child = frame(name);
  if (child == nullptr) return;
  runtime_.recorder.line("frame-message " + narrow(name) + " " + narrow(child->source) +
                         " frame-handlers=" + std::to_string(child->webMessage.size()));
  if (!settings_->webMessages()) return;
  const auto args = make<WebMessageArgs>(child->source, text);
  child->webMessage.raise(static_cast<ICoreWebView2Frame*>(child), args.get());
}

}  // namespace stand_in
