/*
 * Keeps one token in the Windows Credential Manager, as a generic credential of the current user.
 * Reading, writing and removing all address the same target name and hold no state between calls.
 * A token that is not there is a normal result, not a failure.
 */
#include "platform/secret_store.hpp"

#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include <memory>
#include <string>

#include "platform/win32/credential_failure.hpp"

namespace orvalen {
namespace {

// Part of the stored data: under a changed name, tokens already saved would no longer be found.
constexpr const wchar_t* kTarget = L"com.orvalen.studio/token";
constexpr const wchar_t* kUserName = L"token";

struct CredentialFreer {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

class CredentialManagerTokenStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> read() override {
    CREDENTIALW* raw = nullptr;
    const BOOL found = CredReadW(kTarget, CRED_TYPE_GENERIC, 0, &raw);
    // Owns the credential before any return, so each path frees it; after a failed read the
    // pointer is null and the deleter is not called.
    const std::unique_ptr<CREDENTIALW, CredentialFreer> credential(raw);
    if (!found) {
      const DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return std::optional<std::string>();
      return credentialManagerFailure(error);
    }
    const auto* bytes = reinterpret_cast<const char*>(credential->CredentialBlob);
    // The blob has no terminator, so its size sets the length; the copy is made before the
    // credential is freed.
    return std::optional<std::string>(std::string(bytes, credential->CredentialBlobSize));
  }

  Result<Done> write(const std::string& secret) override {
    // The limit counts bytes, so a UTF-8 umlaut takes two.
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
      return Failure{
          ErrorKind::Io,
          "Das Zugangstoken ist zu lang für die Anmeldeinformationsverwaltung von Windows."};
    }
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(kTarget);
    credential.UserName = const_cast<wchar_t*>(kUserName);
    // The API takes a non-const pointer but only reads the secret.
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
    credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
    // Survives signing out, but stays on this computer.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) return credentialManagerFailure(GetLastError());
    return Done{};
  }

  Result<Done> remove() override {
    if (!CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0)) {
      const DWORD error = GetLastError();
      // Removing an absent token succeeds, so callers need not look first.
      if (error != ERROR_NOT_FOUND) return credentialManagerFailure(error);
    }
    return Done{};
  }
};

}  // namespace

std::unique_ptr<SecretStore> systemTokenStore() {
  return std::make_unique<CredentialManagerTokenStore>();
}

}  // namespace orvalen
