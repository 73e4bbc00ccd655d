/*
 * Puts an executable named tesseract on PATH, takes it away, and checks that the cached status
 * first stays and later changes.
 */
#include "http/diagnostics_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

// Puts `dir` alone on PATH for as long as it lives.
class OnlyOnPath {
 public:
  // Copies the old value before setenv replaces it, since getenv only returns a pointer into the
  // environment.
  explicit OnlyOnPath(const std::filesystem::path& dir) : old_(std::getenv("PATH")) {
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~OnlyOnPath() { ::setenv("PATH", old_.c_str(), 1); }
  OnlyOnPath(const OnlyOnPath&) = delete;
  OnlyOnPath& operator=(const OnlyOnPath&) = delete;

 private:
  std::string old_;
};

TEST(DiagnosticsCache, KeepsWhatItFoundForItsLifetimeAndLooksAgainAfter) {
  const testing::TempDir with;
  const testing::TempDir without;
  // The stream is a temporary, so the file is written and closed before its permissions change.
  std::ofstream(with.path() / "tesseract") << "#!/bin/sh\n";
  std::filesystem::permissions(with.path() / "tesseract", std::filesystem::perms::owner_all);
  DiagnosticsCache cache(std::chrono::seconds(1));
  {
    const OnlyOnPath path(with.path());
    EXPECT_TRUE(cache.current().tesseract);
  }
  const OnlyOnPath path(without.path());
  // Uninstalled just now: the last check still stands.
  EXPECT_TRUE(cache.current().tesseract);
  // Ten seconds against a lifetime of one: a slow machine still passes, and a cache that never
  // refreshes still ends the loop.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (cache.current().tesseract && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(cache.current().tesseract) << "never looked again";
}

}  // namespace
}  // namespace sorterra
