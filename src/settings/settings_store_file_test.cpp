#include "settings/settings_store_file.hpp"
#include "settings/settings_store.hpp"
#include "testing/no_free_descriptors.hpp"
#include "testing/temp_folder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <optional>

namespace orvalen {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every name below `folder`, so that a test sees leftovers of any kind.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Limits the size of files that this process writes, as a full disk would (the tests
// run as root, for whom permissions are no obstacle). Writes beyond the limit fail with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

const std::string kOldFile = R"({"connection":{"mode":"beta"}})";

TEST(SettingsStoreFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    // Makes writing <root>/settings/studio.json fail.
    std::function<void(const fs::path& root)> prepare;
    bool diskFull;
    // Below the root, afterwards: every name, and the file that must still hold kOldFile.
    std::vector<std::string> names;
    const char* oldFile;
  };
  const Case cases[] = {
      {"disk full while writing",
       [](const fs::path& root) {
         fs::create_directories(root / "settings");
         writeText(root / "settings" / "studio.json", kOldFile);
       },
       true,
       {"settings", "settings/studio.json"},
       "settings/studio.json"},
      {"a file in the folder's place",
       [](const fs::path& root) { writeText(root / "settings", kOldFile); },
       false,
       {"settings"},
       "settings"},
  };
  const Json large = {{"connection", {{"email", std::string(4096, 'x')}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    c.prepare(root.path());
    const fs::path target = root.path() / "settings" / "studio.json";
    Status written = success();
    if (c.diskFull) {
      FileSizeLimit limit(1024);
      written = writeStoreFile(target, large);
    } else {
      written = writeStoreFile(target, large);
    }
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(namesIn(root.path()), c.names);
    if (c.oldFile != nullptr) {
      EXPECT_EQ(readText(root.path() / c.oldFile), kOldFile);
    }
  }
}

TEST(SettingsStoreFile, OpeningAStoreRemovesOldTemporaryFilesOfKilledWrites) {
  TempFolder root;
  const fs::path folder = root.path() / "settings";
  fs::create_directories(folder);
  writeText(folder / "studio.json", kOldFile);
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  const std::pair<const char*, bool> leftovers[] = {
      {"studio.json.Ab12Cd.tmp", true},    // as this platform names them
      {"studio.json.0123abcd.tmp", true},  // as the Windows build names them
      {"andere.json.Ab12Cd.tmp", true},    // another store's
      {"studio.json.bak", true},           // not a temporary file
      {"studio.json.ab-cd.tmp", true},     // not one of ours
      {"studio.json.Xy34Zw.tmp", false},   // young: another instance may be saving
  };
  for (const auto& [name, isOld] : leftovers) {
    writeText(folder / name, "{\"connection\":");
    if (isOld) fs::last_write_time(folder / name, old);
  }

  SettingsStore store(folder / "studio.json", std::nullopt);
  EXPECT_EQ(store.get("connection").value(), Json({{"mode", "beta"}}));
  EXPECT_EQ(
      namesIn(root.path()),
      (std::vector<std::string>{"settings", "settings/andere.json.Ab12Cd.tmp",
                                "settings/studio.json", "settings/studio.json.Xy34Zw.tmp",
                                "settings/studio.json.ab-cd.tmp", "settings/studio.json.bak"}));
}

// A file that cannot be read (here: no descriptor is free to open it) is not taken for
// one without settings: every call says why, nothing is kept or written over it, and
// the first call once it can be read finds what it holds. Inside the scope only the
// store's own calls run: the sanitizers' checks need descriptors too.
TEST(SettingsStoreFile, AFileThatCannotBeReadIsNotTakenForEmptyNorWrittenOver) {
  const TempFolder root;
  const fs::path folder = root.path() / "settings";
  fs::create_directories(folder);
  const std::string stored = "{\n  \"connection\": {\n    \"mode\": \"beta\"\n  }\n}";
  writeText(folder / "studio.json", stored);

  std::optional<SettingsStore> store;
  std::optional<Result<Json>> got;
  std::optional<Status> changed, saved;
  {
    const testing::NoFreeDescriptors noneFree;
    store.emplace(folder / "studio.json", std::nullopt);
    got.emplace(store->get("connection"));
    changed.emplace(store->set("connection", 1));
    saved.emplace(store->save());
  }
  const std::string unread = "Die Einstellungen konnten nicht gelesen werden: Der Ordner " +
                             folder.string() + " ließ sich nicht öffnen (Too many open files)";
  ASSERT_FALSE(got->ok());
  EXPECT_EQ(got->kind(), ErrorKind::Io);
  EXPECT_EQ(got->error(), unread);
  ASSERT_FALSE(changed->ok());
  EXPECT_EQ(changed->error(), unread);
  ASSERT_FALSE(saved->ok());
  EXPECT_EQ(saved->kind(), ErrorKind::Io);
  EXPECT_EQ(saved->error(), "Die Einstellungen werden nicht gespeichert: " + unread);
  EXPECT_EQ(readText(folder / "studio.json"), stored);

  EXPECT_EQ(store->get("connection").value(), Json({{"mode", "beta"}}));
  ASSERT_TRUE(store->set("connection", {{"mode", "local"}}).ok());
  const Status written = store->save();
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(readText(folder / "studio.json"),
            "{\n  \"connection\": {\n    \"mode\": \"local\"\n  }\n}");
}

}  // namespace
}  // namespace orvalen
