#include "platform/secret_store.hpp"

#include <libsecret/secret.h>

#include "platform/posix/keyring_failure.hpp"

namespace orvalen {
namespace {

constexpr const char* kService = "com.orvalen.studio";
constexpr const char* kAccount = "token";
constexpr const char* kLabel = "Orvalen Studio – Zugangstoken";

// Owns the error that a GLib call reports through its GError** argument.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ~ErrorSlot() {
    if (error_ != nullptr) g_error_free(error_);
  }
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  GError** out() { return &error_; }
  const GError* get() const { return error_; }

 private:
  GError* error_ = nullptr;
};

struct SchemaUnref {
  void operator()(SecretSchema* schema) const { secret_schema_unref(schema); }
};
using SchemaPtr = std::unique_ptr<SecretSchema, SchemaUnref>;

// libsecret wipes the memory of secrets that it hands out when they are freed.
struct SecretFree {
  void operator()(gchar* secret) const { secret_password_free(secret); }
};
using SecretPtr = std::unique_ptr<gchar, SecretFree>;

// The item is known by its two attributes alone, so that an item that another tool
// stored with them (secret-tool, an earlier version) is the same credential.
SchemaPtr tokenSchema() {
  return SchemaPtr(secret_schema_new("com.orvalen.studio.Token", SECRET_SCHEMA_DONT_MATCH_NAME,
                                     "service", SECRET_SCHEMA_ATTRIBUTE_STRING, "account",
                                     SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr));
}

// Whether this session names a session bus: without one, libsecret fails with a generic
// error code. Asked only after a failure.
bool sessionBusNamed() {
  ErrorSlot error;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
  g_free(address);
  return address != nullptr;
}

Failure failureOf(const GError* error) {
  if (error == nullptr) {
    return {ErrorKind::Io, "Der Schlüsselbund des Systems hat einen Fehler gemeldet."};
  }
  return keyringFailure(error->domain, error->code, sessionBusNamed());
}

class LibsecretTokenStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> read() override {
    ErrorSlot error;
    const SecretPtr secret(secret_password_lookup_nonpageable_sync(
        schema_.get(), nullptr, error.out(), "service", kService, "account", kAccount, nullptr));
    if (error.get() != nullptr) {
      return failureOf(error.get());
    }
    if (!secret) return std::optional<std::string>();
    return std::optional<std::string>(std::string(secret.get()));
  }

  Result<Done> write(const std::string& secret) override {
    ErrorSlot error;
    const gboolean stored = secret_password_store_sync(
        schema_.get(), SECRET_COLLECTION_DEFAULT, kLabel, secret.c_str(), nullptr, error.out(),
        "service", kService, "account", kAccount, nullptr);
    if (!stored) return failureOf(error.get());
    return Done{};
  }

  Result<Done> remove() override {
    ErrorSlot error;
    // FALSE without an error means there was nothing to remove.
    secret_password_clear_sync(schema_.get(), nullptr, error.out(), "service", kService, "account",
                               kAccount, nullptr);
    if (error.get() != nullptr) return failureOf(error.get());
    return Done{};
  }

 private:
  SchemaPtr schema_ = tokenSchema();
};

}  // namespace

std::unique_ptr<SecretStore> systemTokenStore() {
  return std::make_unique<LibsecretTokenStore>();
}

}  // namespace orvalen
