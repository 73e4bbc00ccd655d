#include "platform/secret_store.hpp"

#include <gtest/gtest.h>
#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include <memory>

namespace orvalen {
namespace {

// The real Credential Manager of the user the tests run as: under Wine a prefix of the
// test run's own, so no real token is touched.
class CredentialManagerTest : public ::testing::Test {
 protected:
  CredentialManagerTest() { EXPECT_TRUE(store_->remove().ok()); }
  ~CredentialManagerTest() override { EXPECT_TRUE(store_->remove().ok()); }
  std::unique_ptr<SecretStore> store_ = systemTokenStore();
};

TEST_F(CredentialManagerTest, WritesReadsReplacesAndRemovesTheToken) {
  const auto nothing = store_->read();
  ASSERT_TRUE(nothing.ok()) << nothing.error();
  EXPECT_FALSE(nothing.value().has_value());

  for (const std::string token : {"dev-token", "Drag-&-Drop-Passwort: äöü ß €", "x"}) {
    const auto written = store_->write(token);
    ASSERT_TRUE(written.ok()) << written.error();
    const auto read = store_->read();
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), token);
  }

  ASSERT_TRUE(store_->remove().ok());
  const auto removed = store_->read();
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_FALSE(removed.value().has_value());
  EXPECT_TRUE(store_->remove().ok()) << "removing what is not there succeeds";
}

TEST_F(CredentialManagerTest, KeepsTheTokenAsAGenericCredentialOfTheUser) {
  const std::string token = "Passwort-äöü";
  ASSERT_TRUE(store_->write(token).ok());

  CREDENTIALW* raw = nullptr;
  ASSERT_TRUE(CredReadW(L"com.orvalen.studio/token", CRED_TYPE_GENERIC, 0, &raw));
  const std::unique_ptr<CREDENTIALW, decltype(&CredFree)> credential(raw, &CredFree);
  EXPECT_EQ(credential->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(std::wstring(credential->UserName), L"token");
  EXPECT_EQ(credential->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  // The secret is the token's UTF-8 bytes, nothing added.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                        credential->CredentialBlobSize),
            token);
}

}  // namespace
}  // namespace orvalen
