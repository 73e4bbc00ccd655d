#pragma once

// Helpers of the updater's tests: temporary folders, running the command-line tools
// that make real certificates, signatures and archives, and reading files back.

#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/temp_folder.hpp"

extern char** environ;

namespace orvalen::testing {

namespace fs = std::filesystem;

// Points the temporary-files folder at a folder of the test's own while it lives.
class TemporaryFolderOverride {
 public:
  explicit TemporaryFolderOverride(const fs::path& folder) {
    if (const char* old = std::getenv("TMPDIR")) previous_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderOverride() {
    if (previous_) {
      setenv("TMPDIR", previous_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
  TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Runs a program without a shell, its output discarded, and answers its exit status
// (-1 when it could not run or did not exit normally).
inline int runTool(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void mustRun(const std::vector<std::string>& command) {
  if (runTool(command) != 0) throw std::runtime_error("failed: " + command.front());
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string toBase64(const std::string& bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

inline std::string fromBase64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw std::runtime_error("not base64");
  }
  bytes.resize(length);
  return bytes;
}

// A CA and a server certificate that it signed for 127.0.0.1 and localhost, plus a
// self-signed certificate for the same names that no CA file trusts.
struct TestCertificates {
  fs::path caFile;
  fs::path serverCertificate;
  fs::path serverKey;
  fs::path strangerCertificate;
  fs::path strangerKey;
};

inline const TestCertificates& testCertificates() {
  static const TempFolder folder("orvalen-updater-tls");
  static const TestCertificates made = [] {
    const fs::path& at = folder.path();
    const auto file = [&](const char* name) { return (at / name).string(); };
    const std::string names = "subjectAltName=IP:127.0.0.1,DNS:localhost";
    const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt",
                                             "ec_paramgen_curve:prime256v1", "-nodes"};
    const auto request = [&](std::vector<std::string> head) {
      head.insert(head.begin() + 2, newKey.begin(), newKey.end());
      mustRun(head);
    };
    request({"openssl", "req", "-x509", "-days", "2", "-subj", "/CN=Orvalen Test CA", "-keyout",
             file("ca.key"), "-out", file("ca.pem"), "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign"});
    request({"openssl", "req", "-subj", "/CN=localhost", "-keyout", file("server.key"), "-out",
             file("server.csr")});
    writeFile(at / "server.ext", names + "\nextendedKeyUsage=serverAuth\n");
    mustRun({"openssl", "x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey",
             file("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", file("server.ext"),
             "-out", file("server.pem")});
    request({"openssl", "req", "-x509", "-days", "2", "-subj", "/CN=localhost", "-keyout",
             file("stranger.key"), "-out", file("stranger.pem"), "-addext", names});
    return TestCertificates{at / "ca.pem", at / "server.pem", at / "server.key",
                            at / "stranger.pem", at / "stranger.key"};
  }();
  return made;
}

// A minisign key pair made by the minisign tool, without a password.
class MinisignKeyPair {
 public:
  MinisignKeyPair() : folder_("orvalen-updater-minisign") {
    mustRun(
        {"minisign", "-G", "-W", "-p", publicKeyFile().string(), "-s", secretKeyFile().string()});
  }
  fs::path publicKeyFile() const { return folder_.path() / "key.pub"; }
  fs::path secretKeyFile() const { return folder_.path() / "key.sec"; }
  // The form of the updater configuration's "pubkey": base64 of the key file.
  std::string publicKey() const { return toBase64(readFile(publicKeyFile())); }

  // Signs `bytes` with minisign (prehashed "ED", or "Ed" with `legacy`) and answers
  // the signature file as base64, the form of a manifest's "signature".
  std::string sign(const std::string& bytes, bool legacy = false,
                   const std::string& trustedComment = "file:package") const {
    const TempFolder scratch("orvalen-updater-sign");
    const fs::path package = scratch.path() / "package";
    const fs::path signature = scratch.path() / "package.minisig";
    writeFile(package, bytes);
    std::vector<std::string> command = {"minisign", "-S",
                                        "-s",       secretKeyFile().string(),
                                        "-m",       package.string(),
                                        "-x",       signature.string(),
                                        "-t",       trustedComment};
    if (legacy) command.push_back("-l");
    mustRun(command);
    return toBase64(readFile(signature));
  }

 private:
  TempFolder folder_;
};

}  // namespace orvalen::testing
