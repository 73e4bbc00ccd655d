#include "shell/webview2/page_guard.hpp"

#include <functional>
#include <system_error>

#include "platform/win32/system_text.hpp"
#include "shell/webview2/known_folder.hpp"
#include "shell/window_shell.hpp"

namespace orvalen::webview2 {
namespace {

using win32::narrow;

void decide(Host& host, const NavigationFacts& facts, const char* what,
            const std::function<void()>& refuse) {
  switch (decideNavigation(facts, host.origins, !host.options.foreignPagesAllowed)) {
    case NavigationVerdict::allow:
      return;
    case NavigationVerdict::openExternally: {
      refuse();
      const std::string address(facts.request.address);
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

// The kinds by which current runtimes ask before a page reaches the local network or
// the loopback interface (SDK 1.0.4392 names them); the SDK this build restores
// predates them: the two numbers after COREWEBVIEW2_PERMISSION_KIND_PERSISTENT_STORAGE.
constexpr int kLocalNetwork = COREWEBVIEW2_PERMISSION_KIND_PERSISTENT_STORAGE + 1;
constexpr int kLoopbackNetwork = kLocalNetwork + 1;

PermissionKind permissionKind(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (static_cast<int>(kind)) {
    case kLocalNetwork:
      return PermissionKind::localNetwork;
    case kLoopbackNetwork:
      return PermissionKind::loopbackNetwork;
    default:
      return PermissionKind::other;
  }
}

}  // namespace

HRESULT onNavigationStarting(Host& host, ICoreWebView2NavigationStartingEventArgs* args,
                             bool mainFrame) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  BOOL userInitiated = FALSE, redirected = FALSE;
  args->get_IsUserInitiated(&userInitiated);
  args->get_IsRedirected(&redirected);
  const std::string address = narrow(uri.get());
  bool refused = false;
  decide(host, {{address}, mainFrame, userInitiated != FALSE, redirected != FALSE}, "navigation",
         [&] {
           refused = true;
           args->put_Cancel(TRUE);
         });
  // Until the next document shows, nobody in the main frame is trusted; that includes
  // about:blank refused, whose cancellation the web view may ignore.
  if (mainFrame && (!refused || address.starts_with("about:"))) {
    host.mainFrame.navigationStarting();
  }
  return S_OK;
}

HRESULT onNewWindowRequested(Host& host, ICoreWebView2NewWindowRequestedEventArgs* args) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  // No second window ever: the request is handled here, opened outside or refused.
  args->put_Handled(TRUE);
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
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const auto target = downloadDestination(source, narrow(suggested.get()), host.origins, folder,
                                          [](const std::filesystem::path& path) {
                                            std::error_code error;
                                            return std::filesystem::exists(path, error);
                                          });
  if (!target || folder.empty()) {
    host.refusals.write("download", source);
    return args->put_Cancel(TRUE);
  }
  return args->put_ResultFilePath(target->wstring().c_str());
}

HRESULT onPermissionRequested(Host& host, ICoreWebView2PermissionRequestedEventArgs* args) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  args->get_PermissionKind(&kind);
  // Decided here, never by a prompt of the web view's own: the page needs nothing else.
  const bool granted = grantsPermission(narrow(uri.get()), permissionKind(kind), host.origins);
  return args->put_State(granted ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                 : COREWEBVIEW2_PERMISSION_STATE_DENY);
}

}  // namespace orvalen::webview2
