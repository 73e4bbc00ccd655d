/*
 * Computes the SHA-256 of a file as 64 lowercase hexadecimal digits. The file is opened without
 * following a link, checked to be an ordinary disk file, and then fed to the hash in blocks of 256
 * KiB, so memory use does not grow with its size. The caller can cancel between blocks through
 * `stop`, which may be null.
 */
#include "platform/file_digest.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

// Takes the code as an argument so that callers fetch GetLastError right after the failed call,
// before the text is built.
Result<std::string> ioFailure(DWORD error) {
  const ErrorKind kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                             ? ErrorKind::NotFound
                             : ErrorKind::Io;
  return Result<std::string>::failure(
      kind, "Die Datei konnte nicht gelesen werden (" + win32::systemMessage(error) + ")");
}

// Owns the algorithm handle. A failed opening leaves it null instead of throwing, so the user has
// to test get().
class HashAlgorithm {
 public:
  HashAlgorithm() {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
      handle_ = nullptr;
  }
  ~HashAlgorithm() {
    if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  HashAlgorithm(const HashAlgorithm&) = delete;
  HashAlgorithm& operator=(const HashAlgorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// Must be destroyed before the algorithm it was made from, which declaring it second ensures. A
// null algorithm makes the creation fail, so this handle is then null as well.
class Hash {
 public:
  explicit Hash(BCRYPT_ALG_HANDLE algorithm) {
    if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &handle_, nullptr, 0, nullptr, 0, 0)))
      handle_ = nullptr;
  }
  ~Hash() {
    if (handle_ != nullptr) BCryptDestroyHash(handle_);
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  BCRYPT_HASH_HANDLE get() const { return handle_; }

 private:
  BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

Result<std::string> fileDigest(const std::filesystem::path& file, const std::atomic<bool>* stop) {
  // The reparse point itself, not what it points to: a link is not followed.
  win32::UniqueHandle handle(CreateFileW(
      file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) return ioFailure(GetLastError());
  // The checks ask the open handle and not the path, so they apply to the very file that is read
  // below, even if the name is given to another one meanwhile.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle.get(), &information)) return ioFailure(GetLastError());
  if (GetFileType(handle.get()) != FILE_TYPE_DISK ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0) {
    return Result<std::string>::failure(ErrorKind::InvalidData, "Das ist keine gewöhnliche Datei.");
  }
  const HashAlgorithm algorithm;
  const Hash hash(algorithm.get());
  if (algorithm.get() == nullptr || hash.get() == nullptr) {
    return Result<std::string>::failure(ErrorKind::Internal, "SHA-256 ist nicht verfügbar.");
  }
  std::vector<unsigned char> buffer(256 * 1024);
  for (;;) {
    // Tested before each read, the first included: a flag already set cancels even an empty file,
    // and one set later takes effect after at most one block.
    if (stop != nullptr && stop->load()) {
      return Result<std::string>::failure(ErrorKind::Cancelled, "Abgebrochen.");
    }
    DWORD got = 0;
    if (!ReadFile(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return ioFailure(GetLastError());
    }
    // A successful read of 0 bytes is the end of the file. An empty file gets here at once and
    // yields the digest of no data.
    if (got == 0) break;
    if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), buffer.data(), got, 0))) {
      return Result<std::string>::failure(ErrorKind::Internal, "SHA-256 versagte.");
    }
  }
  // 32 bytes are the 256 bits of the digest; BCryptFinishHash fails if the size does not match
  // exactly.
  std::array<unsigned char, 32> digest{};
  if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest.data(), digest.size(), 0))) {
    return Result<std::string>::failure(ErrorKind::Internal, "SHA-256 versagte.");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high half of each byte comes first: 0xA7 gives "a7", and 0x05 keeps its zero as "05".
  for (const unsigned char byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

}  // namespace orvalen
