/*
 * Keeps one secret string as a generic credential in the Windows Credential Manager. Reading,
 * writing and removing all address the same fixed target name and the class has no fields, so
 * every instance works on the same entry and a write replaces the previous secret. An absent entry
 * is a normal result; other Windows errors come back as a German message that carries the error
 * code.
 */
#include "platform/secret_store.hpp"

#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include <memory>
#include <string>

#include "platform/win32/system_text.hpp"

namespace orvalen {
namespace {

constexpr const wchar_t* kTarget = L"com.orvalen.studio/token";
constexpr const wchar_t* kUserName = L"token";

struct CredentialFreer {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

std::string credentialFailure(DWORD error) {
  std::string message = win32::systemMessage(error);
  // The text lands in mid-sentence, so a final full stop goes: "Access is denied." with code 5
  // ends as "Access is denied (Fehler 5)".
  if (!message.empty() && message.back() == '.') message.pop_back();
  return "Die Anmeldeinformationsverwaltung von Windows ist nicht erreichbar: " + message +
         " (Fehler " + std::to_string(error) + ")";
}

class CredentialManagerTokenStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> read() override {
    CREDENTIALW* raw = nullptr;
    const BOOL found = CredReadW(kTarget, CRED_TYPE_GENERIC, 0, &raw);
    const std::unique_ptr<CREDENTIALW, CredentialFreer> credential(raw);
    if (!found) {
      // Fetched before any other Windows call can overwrite the thread's last error.
      const DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return std::optional<std::string>();
      return Result<std::optional<std::string>>::failure(credentialFailure(error));
    }
    // The blob is counted, not NUL-terminated, so its size must go along. The string copies the
    // bytes before the credential is freed on return.
    const auto* bytes = reinterpret_cast<const char*>(credential->CredentialBlob);
    return std::optional<std::string>(std::string(bytes, credential->CredentialBlobSize));
  }

  Status write(const std::string& secret) override {
    // The limit counts bytes, not characters; a secret of exactly that size still passes.
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
      return Status::failure(
          "Das Zugangstoken ist zu lang für die Anmeldeinformationsverwaltung von Windows.");
    }
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(kTarget);
    credential.UserName = const_cast<wchar_t*>(kUserName);
    // The API takes a non-const pointer but only reads the secret.
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
    credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
    // Survives logoff, but stays on this computer.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) return Status::failure(credentialFailure(GetLastError()));
    return success();
  }

  Status remove() override {
    if (!CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0)) {
      const DWORD error = GetLastError();
      if (error != ERROR_NOT_FOUND) return Status::failure(credentialFailure(error));
    }
    return success();
  }
};

}  // namespace

std::unique_ptr<SecretStore> systemTokenStore() {
  return std::make_unique<CredentialManagerTokenStore>();
}

}  // namespace orvalen
