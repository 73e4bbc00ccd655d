#pragma once

#include <windows.h>

#include <utility>

namespace orvalen::webview2 {

// Holds one reference to a COM object and releases it when it goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already owns.
  static ComPtr adopt(T* raw) {
    ComPtr held;
    held.raw_ = raw;
    return held;
  }
  // Adds a reference of its own.
  static ComPtr share(T* raw) {
    if (raw != nullptr) raw->AddRef();
    return adopt(raw);
  }
  ComPtr(const ComPtr& other) : raw_(other.raw_) {
    if (raw_ != nullptr) raw_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(raw_, other.raw_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (T* raw = std::exchange(raw_, nullptr)) raw->Release();
  }
  T* get() const { return raw_; }
  // Hands the reference to the caller (a COM getter's out parameter).
  T* release() { return std::exchange(raw_, nullptr); }
  T* operator->() const { return raw_; }
  explicit operator bool() const { return raw_ != nullptr; }
  // For functions that hand out a new reference through an out parameter.
  T** put() {
    reset();
    return &raw_;
  }

  // The same object under another of its interfaces; empty when it has none.
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    ComPtr<U> other;
    if (raw_ != nullptr) raw_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* raw_ = nullptr;
};

// Text that COM allocated for the caller (CoTaskMemAlloc), freed when it goes.
class CoTaskText {
 public:
  CoTaskText() = default;
  CoTaskText(const CoTaskText&) = delete;
  CoTaskText& operator=(const CoTaskText&) = delete;
  ~CoTaskText() { CoTaskMemFree(text_); }
  LPWSTR* put() {
    CoTaskMemFree(std::exchange(text_, nullptr));
    return &text_;
  }
  const wchar_t* get() const { return text_ != nullptr ? text_ : L""; }

 private:
  LPWSTR text_ = nullptr;
};

}  // namespace orvalen::webview2
