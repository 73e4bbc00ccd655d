// Asks WebView2Loader.dll (beside this program) for the installed WebView2 runtime's
// version. Prints "runtime <version>" or "no runtime hr=0x<HRESULT>" and exits 0 in both
// cases; exit 1 means the loader itself failed to answer sensibly.
#include <windows.h>

#include <WebView2.h>

#include <cstdio>

int main() {
  LPWSTR version = nullptr;
  const HRESULT hr = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
  if (SUCCEEDED(hr) && version != nullptr) {
    std::printf("runtime %ls\n", version);
    CoTaskMemFree(version);
    return 0;
  }
  if (version != nullptr) {
    return 1;
  }
  std::printf("no runtime hr=0x%08lX\n", static_cast<unsigned long>(hr));
  return 0;
}
