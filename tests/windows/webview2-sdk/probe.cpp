// Asks WebView2Loader.dll (beside this program) for the installed WebView2 runtime's
// version. Prints "runtime <version>" or "no runtime hr=0x<HRESULT>" and exits 0 in both
// cases; exit 1 means the loader itself failed to answer sensibly.
#include <windows.h>

#include <WebView2.h>

#include <cstdio>
#include <memory>

namespace {

struct CoTaskMemFreer {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

int main() {
  LPWSTR raw = nullptr;
  const HRESULT hr = GetAvailableCoreWebView2BrowserVersionString(nullptr, &raw);
  const std::unique_ptr<wchar_t, CoTaskMemFreer> version(raw);
  if (SUCCEEDED(hr) && version) {
    std::printf("runtime %ls\n", version.get());
    return 0;
  }
  if (version) return 1;
  std::printf("no runtime hr=0x%08lX\n", static_cast<unsigned long>(hr));
  return 0;
}
