// The table generated from the page build in out/: every file served, and the policy
// of each page listing the hashes of exactly the scripts that were built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/application_config.hpp"
#include "assets/asset_table.hpp"
#include "assets/resolve_asset.hpp"
#include "assets/stored_body.hpp"
#include "testing/script_hash.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::sha256Source;
const fs::path kPageBuild = fs::path(ORVALEN_SOURCE_DIR) / "out";

// Binary mode keeps line endings as they are on Windows, which the byte comparison and the hashes
// depend on. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One directive of a policy, "name sources…", without its "; ".
std::string directive(const std::string& policy, const std::string& name) {
  // The blank after the name keeps "script-src" from matching a longer name such as
  // "script-src-elem".
  const std::size_t start = policy.find(name + " ");
  if (start == std::string::npos) return "";
  // For the last directive find gives npos, and the count stays so large that substr stops at the
  // end of the text.
  return policy.substr(start, policy.find(';', start) - start);
}

std::vector<std::string> builtFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kPageBuild)) {
    const std::string relative = fs::relative(entry.path(), kPageBuild).generic_string();
    // Leaves out files whose path below out/ begins with a dot; a dot file deeper in a folder is
    // still listed.
    if (entry.is_regular_file() && relative.front() != '.') files.push_back("/" + relative);
  }
  return files;
}

class ShippedAssetTable : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so builtFiles does not walk a missing
  // folder.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kPageBuild / "index.html")) << "the page build is missing";
  }
  const EmbeddedAssetTable& table = shippedAssetTable();
};

TEST_F(ShippedAssetTable, HoldsEveryBuiltFileByteForByte) {
  for (const std::string& path : builtFiles()) {
    SCOPED_TRACE(path);
    const AssetEntry* entry = table.find(path);
    ASSERT_NE(entry, nullptr);
    // The leading "/" is cut because joining an absolute path would replace the build folder. A
    // body that fails to expand is an empty optional and equals no string.
    EXPECT_EQ(expandStoredBody(entry->storedBody), readFile(kPageBuild / path.substr(1)));
  }
  EXPECT_EQ(table.find("/nothing-here.js"), nullptr);
  EXPECT_EQ(table.find("index.html"), nullptr);
}

TEST_F(ShippedAssetTable, NotFoundPagesShareOneBody) {
  const AssetEntry* flat = table.find("/404.html");
  const AssetEntry* folder = table.find("/404/index.html");
  ASSERT_TRUE(flat && folder);
  // Compares addresses, not contents: two equal copies of the body would fail.
  EXPECT_EQ(flat->storedBody.data(), folder->storedBody.data());
}

TEST_F(ShippedAssetTable, IndexPolicyListsEveryScriptHash) {
  std::vector<std::string> expected;
  for (const std::string& path : builtFiles()) {
    if (path.ends_with(".js"))
      expected.push_back(sha256Source(readFile(kPageBuild / path.substr(1))));
  }
  const std::string index = readFile(kPageBuild / "index.html");
  // Inline: a script element without a src, whatever other attributes it has.
  const std::regex inlineScript(R"(<script(?:\s(?![^>]*\bsrc=)[^>]*)?>([\s\S]*?)</script>)");
  // Group 1 is the exact text between the tags, line breaks included, since a browser hashes
  // precisely that.
  for (auto it = std::sregex_iterator(index.begin(), index.end(), inlineScript);
       it != std::sregex_iterator(); ++it) {
    expected.push_back(sha256Source((*it)[1].str()));
  }
  // Keeps the hash loop below from passing merely because no scripts were found.
  ASSERT_GT(expected.size(), 1u);

  const auto served =
      resolveAsset(table, "/", applicationConfig(false).contentSecurityPolicy, secureNonceSource());
  // Reads error() only for a failed result; a missing policy fails with an empty message.
  ASSERT_TRUE(served.ok() && served.value().policy) << (served.ok() ? "" : served.error());
  const std::string& policy = *served.value().policy;
  const std::string scriptSrc = directive(policy, "script-src");
  for (const std::string& hash : expected) {
    EXPECT_NE(scriptSrc.find(hash), std::string::npos) << hash;
  }
  // Scripts by origin or hash only; every other directive is sent as configured.
  EXPECT_TRUE(scriptSrc.starts_with("script-src 'self' 'sha256-")) << scriptSrc;
  // Nonces are written before hashes, so the prefix checked above also shows that no script nonce
  // was added.
  EXPECT_EQ(scriptSrc.find("unsafe"), std::string::npos) << scriptSrc;
  const std::string configured = applicationConfig(false).contentSecurityPolicy;
  for (const char* name : {"default-src", "connect-src", "img-src", "style-src", "font-src"}) {
    // A directive absent from both policies gives two empty strings and passes; one present in
    // only one of them fails.
    EXPECT_EQ(directive(policy, name), directive(configured, name));
  }
  EXPECT_EQ(served.value().mimeType, "text/html");
}

}  // namespace
}  // namespace orvalen
