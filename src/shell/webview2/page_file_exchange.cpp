#include "shell/webview2/page_file_exchange.hpp"

#include <string>

#include "core/bounded_json.hpp"
#include "platform/win32/folder_dialog.hpp"
#include "platform/win32/system_text.hpp"

namespace orvalen::webview2 {

PageFileExchange::PageFileExchange(Host& host, PageFiles& pageFiles)
    : host_(host), pageFiles_(pageFiles) {
  pageFiles_.attach(this);
}

PageFileExchange::~PageFileExchange() {
  pageFiles_.attach(nullptr);
}

// Work posted to the window's thread runs only while the window (and so the host) is
// there; the chooser waits in its own message loop there.
void PageFileExchange::chooseFolder(FolderChosen chosen) {
  auto shared = std::make_shared<FolderChosen>(std::move(chosen));
  Host* host = &host_;
  host_.ui->post([host, shared] {
    (*shared)(
        win32::chooseFolderDialog(host->window, L"Ordner zum Beobachten wählen", L"Beobachten"));
  });
}

void PageFileExchange::handOver(std::vector<std::filesystem::path> files) {
  Host* host = &host_;
  PageFiles* pageFiles = &pageFiles_;
  host_.ui->post([host, pageFiles, files = std::move(files)] {
    const auto environment =
        host->environment.query<ICoreWebView2Environment14>(IID_ICoreWebView2Environment14);
    const auto view = host->view.query<ICoreWebView2_23>(IID_ICoreWebView2_23);
    if (!environment || !view) return;  // a runtime too old for file handles
    std::vector<ComPtr<ICoreWebView2FileSystemHandle>> handles;
    std::vector<IUnknown*> items;
    for (const std::filesystem::path& file : files) {
      ComPtr<ICoreWebView2FileSystemHandle> handle;
      if (FAILED(environment->CreateWebFileSystemFileHandle(
              file.wstring().c_str(), COREWEBVIEW2_FILE_SYSTEM_HANDLE_PERMISSION_READ_ONLY,
              handle.put())) ||
          !handle) {
        continue;
      }
      items.push_back(handle.get());
      handles.push_back(std::move(handle));
    }
    ComPtr<ICoreWebView2ObjectCollection> collection;
    if (items.empty() ||
        FAILED(environment->CreateObjectCollection(static_cast<UINT32>(items.size()), items.data(),
                                                   collection.put())) ||
        !collection) {
      return;
    }
    const std::wstring message = L"{\"handedFiles\":" + std::to_wstring(items.size()) + L"}";
    if (SUCCEEDED(
            view->PostWebMessageAsJsonWithAdditionalObjects(message.c_str(), collection.get()))) {
      pageFiles->reached(files, PageFiles::Route::HandedOver);
    }
  });
}

bool takeReachedFiles(PageFiles& pageFiles, const std::string& message,
                      ICoreWebView2WebMessageReceivedEventArgs* args) {
  // Cheap to tell apart: the bridge's own messages are envelopes with an id.
  if (message.find("\"filesReached\"") == std::string::npos) return false;
  const Result<Json> parsed = parseBoundedJson(message, 2);
  if (!parsed) return false;
  const Json* route = presentMember(parsed.value(), "filesReached");
  if (route == nullptr || !route->is_string()) return false;
  const PageFiles::Route reachedBy =
      route->get<std::string>() == "drop" ? PageFiles::Route::Drop : PageFiles::Route::Chooser;

  ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> withObjects;
  args->QueryInterface(IID_ICoreWebView2WebMessageReceivedEventArgs2,
                       reinterpret_cast<void**>(withObjects.put()));
  ComPtr<ICoreWebView2ObjectCollectionView> objects;
  UINT32 count = 0;
  if (!withObjects || FAILED(withObjects->get_AdditionalObjects(objects.put())) || !objects ||
      FAILED(objects->get_Count(&count))) {
    return true;
  }
  // Only files of the file system come as ICoreWebView2File: what the user dropped or
  // chose. A file the page made itself has no path and is left out.
  std::vector<std::filesystem::path> files;
  for (UINT32 i = 0; i < count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(objects->GetValueAtIndex(i, item.put())) || !item) continue;
    const auto file = item.query<ICoreWebView2File>(IID_ICoreWebView2File);
    CoTaskText path;
    if (!file || FAILED(file->get_Path(path.put()))) continue;
    if (*path.get() != L'\0') files.emplace_back(path.get());
  }
  pageFiles.reached(std::move(files), reachedBy);
  return true;
}

}  // namespace orvalen::webview2
