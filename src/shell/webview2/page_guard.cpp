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

}  // namespace

HRESULT onNavigationStarting(Host& host, ICoreWebView2NavigationStartingEventArgs* args,
                             bool mainFrame) {
  CoTaskText uri;
  args->get_Uri(uri.put());
  BOOL userInitiated = FALSE;
  args->get_IsUserInitiated(&userInitiated);
  const std::string address = narrow(uri.get());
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

}  // namespace orvalen::webview2
