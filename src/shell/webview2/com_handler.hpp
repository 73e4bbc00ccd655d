#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "shell/webview2/com_ptr.hpp"

namespace orvalen::webview2 {

// One of the web view's completion or event handler interfaces (each has a single
// Invoke), answered by a function. The web view holds it by reference count, so it
// owns itself and ends with its last reference.
template <class Interface, const IID& kIid, class... Args>
class Handler final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  static ComPtr<Interface> make(Function function) {
    auto handler = std::make_unique<Handler>(std::move(function));
    return ComPtr<Interface>::adopt(handler.release());
  }

  explicit Handler(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) std::unique_ptr<Handler> last(this);
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  Function function_;
  std::atomic<ULONG> references_ = 1;
};

}  // namespace orvalen::webview2
