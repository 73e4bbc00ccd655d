/*
 * Runs the download commands by name, as the page would, against a temporary home folder and an
 * opener that merely records addresses. Most checks go through save(), which plays the sequence of
 * begin, append and finish, and then compare the answer with what lies on disk. The address
 * encoding is tested directly, without the fixture.
 */
#include "downloads/saved_downloads.hpp"
#include "downloads/download_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and control bytes as they are on disk. A file that cannot be opened
// reads as "".
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The commands saving into a download folder that does not exist yet; the desktop's
// opener records what it is handed.
class DownloadsTest : public ::testing::Test {
 protected:
  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    return testing::callCommand(commands_, name, args);
  }
  // Saves `pieces` (base64 each) under `name`; the finished answer.
  Result<Json> save(const std::string& name, const std::vector<std::string>& pieces) {
    const Json download = call("downloads:begin", {{"name", name}}).value()["download"];
    for (const std::string& piece : pieces) {
      const Result<Json> appended =
          call("downloads:append", {{"download", download}, {"bytes", piece}});
      // The first refused piece becomes the answer; finish is then not called and the download
      // stays open.
      if (!appended) return appended;
    }
    return call("downloads:finish", {{"download", download}});
  }

  testing::TempFolder home_;
  const fs::path folder_ = home_.path() / "Downloads";
  std::vector<std::string> opened_;
  // Member order matters: these functions use folder_ and opened_, and commands_ points into
  // saver_. Each is declared after what it needs, so it is built later and destroyed earlier.
  DownloadSaver saver_{[this]() -> Result<fs::path> { return folder_; },
                       [this](const std::string& address) {
                         opened_.push_back(address);
                         return success();
                       }};
  std::vector<Command> commands_ = downloadCommands(saver_);
};

TEST_F(DownloadsTest, SavesTheBytesAsSentUnderAFreeNameAndSaysWhere) {
  // "# Wissen\n" and the bytes 0 and 255, in two pieces.
  const Result<Json> first = save("orvalen-wissen.md", {"IyBXaXNzZW4K", "AP8="});
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), (Json{{"path", (folder_ / "orvalen-wissen.md").string()},
                                 {"name", "orvalen-wissen.md"}}));
  // The length is given because the literal holds a zero byte: 9 bytes of "# Wissen\n" plus 2 make
  // 11, while a plain C string would end after 9.
  EXPECT_EQ(contents(folder_ / "orvalen-wissen.md"), std::string("# Wissen\n\0\xff", 11));

  // The same name again takes the next free one and leaves the first file alone.
  const Result<Json> second = save("orvalen-wissen.md", {"IyBOZXU="});
  EXPECT_EQ(second.value()["path"], (folder_ / "orvalen-wissen (1).md").string());
  EXPECT_EQ(contents(folder_ / "orvalen-wissen (1).md"), "# Neu");
  EXPECT_EQ(contents(folder_ / "orvalen-wissen.md").size(), 11u);
}

TEST_F(DownloadsTest, TheNameIsOnlyAFileNameInTheDownloadFolder) {
  // Five names are more than kMaxOpen allows at once, but each save finishes before the next
  // begins. The last two both fall back to "download", so the empty name is saved as "download
  // (1)".
  for (const char* name : {"../../.bashrc", "/etc/passwd", "..\\..\\x.md", "..", ""}) {
    const Result<Json> saved = save(name, {"eA=="});
    ASSERT_TRUE(saved.ok()) << name;
    EXPECT_EQ(fs::path(saved.value()["path"].get<std::string>()).parent_path(), folder_) << name;
  }
  EXPECT_FALSE(fs::exists(home_.path() / ".bashrc"));
}

TEST_F(DownloadsTest, RefusesWhatIsNoDownloadOfThisRunAndBytesThatAreNoBase64) {
  struct Case {
    const char* command;
    Json args;
    ErrorKind kind;
  };
  // The first number handed out is 1, so 999 below is unknown.
  const Json open = call("downloads:begin", {{"name", "a.md"}}).value()["download"];
  const Case cases[] = {
      {"downloads:append", {{"download", 999}, {"bytes", "eA=="}}, ErrorKind::NotFound},
      {"downloads:finish", {{"download", 999}}, ErrorKind::NotFound},
      {"downloads:append", {{"download", open}, {"bytes", "kein base64!"}},
       ErrorKind::InvalidArgument},
  };
  // The bad base64 is refused before the download is looked up and does not close it, so there is
  // still one to cancel afterwards.
  for (const Case& c : cases) {
    const Result<Json> result = call(c.command, c.args);
    ASSERT_FALSE(result.ok()) << c.command << " " << c.args;
    EXPECT_EQ(result.kind(), c.kind) << c.command << " " << c.args;
  }
  // A cancelled download is gone, and nothing was written.
  ASSERT_TRUE(call("downloads:cancel", {{"download", open}}).ok());
  EXPECT_EQ(call("downloads:finish", {{"download", open}}).kind(), ErrorKind::NotFound);
  // The folder is created in finish, after the number has been found; its absence shows that no
  // finish got that far.
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(DownloadsTest, HoldsOnlyAFewDownloadsOpenAtOnce) {
  // Equal names do not clash here, since open downloads are told apart by number and a free file
  // name is sought only at finish.
  for (std::size_t i = 0; i < SavedDownloads::kMaxOpen; ++i) {
    ASSERT_TRUE(call("downloads:begin", {{"name", "a.md"}}).ok());
  }
  EXPECT_EQ(call("downloads:begin", {{"name", "a.md"}}).kind(), ErrorKind::TooLarge);
}

TEST_F(DownloadsTest, OpensOnlyTheFolderItSavedInto) {
  // Before anything is saved there is no folder to open; the page cannot name one.
  const Result<Json> early = call("downloads:open_folder", {{"path", "/etc"}});
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.kind(), ErrorKind::NotFound);
  EXPECT_TRUE(opened_.empty());
  ASSERT_TRUE(save("orvalen-wissen.json", {"e30="}).ok());
  // The handler ignores its arguments, so the path sent along has no effect on what is opened.
  ASSERT_TRUE(call("downloads:open_folder", {{"path", "/etc"}}).ok());
  // Exactly one entry: the early call failed before it reached the opener.
  EXPECT_EQ(opened_, std::vector<std::string>{fileAddress(folder_)});
}

// "#" and "?" must be encoded, or the rest would be read as a fragment or a query. The drive path
// does not start with a slash, so it gets the prefix with three.
TEST(FileAddress, EncodesWhatAnAddressCannotHold) {
  EXPECT_EQ(fileAddress("/home/anna/Downloads"), "file:///home/anna/Downloads");
  // As UTF-8 text: a narrow path would mean the code page on Windows.
  EXPECT_EQ(fileAddress(std::filesystem::path(u8"/home/anna/Meine Downloads/ä#?")),
            "file:///home/anna/Meine%20Downloads/%C3%A4%23%3F");
  EXPECT_EQ(fileAddress("C:\\Users\\Anna\\Downloads"), "file:///C:/Users/Anna/Downloads");
}

}  // namespace
}  // namespace orvalen
