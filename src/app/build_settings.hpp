#pragma once

// The build's settings. Each executable links its own generated definition of them,
// so the shipped program and its test variant share every other object file.
namespace orvalen::build {
extern const char* const kVersion;
extern const char* const kUpdateEndpoint;
extern const char* const kUpdatePublicKey;  // base64 of a minisign public-key file
extern const char* const kUpdateCaFile;     // empty: the system's trust store
extern const char* const kInstallCommand;   // the package path is appended
// The test and development variant only: --automation, ORVALEN_DEV and
// ORVALEN_TEST_FOREIGN_PAGES are honoured. The shipped program ignores them.
extern const bool kTestHooks;
}  // namespace orvalen::build
