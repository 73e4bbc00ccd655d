#pragma once

#include <windows.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "shell/webview2/com_ptr.hpp"

namespace stand_in {

using orvalen::webview2::ComPtr;
using orvalen::webview2::CoTaskText;

// One COM object of the stand-in: `Interface` and the interfaces it derives from
// (named by `kIids`), reference counted, owning itself.
template <class Interface, const IID&... kIids>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || (IsEqualIID(iid, kIids) || ...)) {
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
    if (left == 0) std::unique_ptr<ComObject> last(this);
    return left;
  }

 private:
  std::atomic<ULONG> references_ = 1;
};

// A new object of type T, its first reference held.
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
  return ComPtr<T>::adopt(std::make_unique<T>(std::forward<Args>(args)...).release());
}

// The same reference under one of the object's interfaces.
template <class Interface, class T>
ComPtr<Interface> as(ComPtr<T> object) {
  return ComPtr<Interface>::adopt(object.release());
}

// Text handed out as COM getters do: the caller frees it with CoTaskMemFree.
inline HRESULT coTaskCopy(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

template <class T>
HRESULT give(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace stand_in

// A method the program does not use: the stand-in says so rather than pretend.
#define STAND_IN_UNUSED(name, ...)                       \
  HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { \
    return E_NOTIMPL;                                    \
  }
