#pragma once

#include <windows.h>

#include <utility>

namespace orvalen::win32 {

// Owns one kernel handle and closes it when it goes. Windows marks "no handle" with
// either null or INVALID_HANDLE_VALUE, depending on the function; both count as none.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { close(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

  // Closes now; false when Windows reports a failure (for a file: data not written).
  bool close() {
    const HANDLE handle = std::exchange(handle_, nullptr);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace orvalen::win32
