/*
 * Changes real folders and waits until the watch reports it. The watch calls back on a thread of
 * its own, so Notices counts under a mutex and wakes the test's thread, which compares the count
 * with one taken earlier. In each test the Notices object is declared before the watch and so
 * outlives it, because the callback holds a bare pointer to it.
 */
#include "platform/folder_watch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

// Counts the watch's notices and waits for the next one.
class Notices {
 public:
  FolderWatch::Changed callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      arrived_.notify_all();
    };
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  bool waitBeyond(int seen) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a notice that came before this call is not
    // missed. False means that 20 seconds passed without one.
    return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ > seen; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
};

TEST(FolderWatch, NoticesFilesWrittenRemovedAndRenamedInTheTree) {
  testing::TempFolder folder;
  // Has to exist before the start, since on Linux the steps inside it are heard through a monitor
  // of its own.
  std::filesystem::create_directory(folder.path() / "sub");
  Notices notices;
  auto watch = FolderWatch::start({folder.path(), folder.path() / "sub"}, notices.callback());
  ASSERT_TRUE(watch) << watch.error();

  const std::vector<std::function<void()>> steps = {
      [&] { std::ofstream(folder.path() / "a.txt") << "eins"; },
      [&] { std::ofstream(folder.path() / "sub" / "b.txt") << "zwei"; },
      [&] { std::filesystem::rename(folder.path() / "a.txt", folder.path() / "c.txt"); },
      [&] { std::filesystem::remove(folder.path() / "sub" / "b.txt"); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Taken before the step: read afterwards, the count could already include the step's notice,
    // and the wait would be for one more.
    const int seen = notices.count();
    steps[i]();
    EXPECT_TRUE(notices.waitBeyond(seen)) << "step " << i;
  }
}

TEST(FolderWatch, SaysWhenTheFolderIsMovedAway) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "watched");
  Notices notices;
  auto watch = FolderWatch::start({folder.path() / "watched"}, notices.callback());
  ASSERT_TRUE(watch) << watch.error();
  // Nothing inside the folder changes, so the notice has to come from the move of the root itself.
  std::filesystem::rename(folder.path() / "watched", folder.path() / "elsewhere");
  EXPECT_TRUE(notices.waitBeyond(0));
}

#ifndef _WIN32
// (Windows removes a folder only once every handle to it is closed; the registry's
// next look finds it going.)
TEST(FolderWatch, SaysWhenTheFolderIsDeleted) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "watched");
  Notices notices;
  auto watch = FolderWatch::start({folder.path() / "watched"}, notices.callback());
  ASSERT_TRUE(watch) << watch.error();
  std::filesystem::remove(folder.path() / "watched");
  EXPECT_TRUE(notices.waitBeyond(0));
}
#endif

// A second watch of the same folder hears the change: the first, gone, hears nothing.
TEST(FolderWatch, NoNoticeArrivesOnceTheWatchIsGone) {
  testing::TempFolder folder;
  Notices gone;
  Notices alive;
  {
    // The end of this block destroys the watch, before the file is written.
    auto watch = FolderWatch::start({folder.path()}, gone.callback());
    ASSERT_TRUE(watch) << watch.error();
  }
  auto watch = FolderWatch::start({folder.path()}, alive.callback());
  ASSERT_TRUE(watch) << watch.error();
  std::ofstream(folder.path() / "late.txt") << "spät";
  // Shows that the change has been delivered; without this wait, a count of zero below could just
  // mean that it was read too early.
  ASSERT_TRUE(alive.waitBeyond(0));
  EXPECT_EQ(gone.count(), 0);
}

}  // namespace
}  // namespace orvalen
