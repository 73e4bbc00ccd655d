#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace stand_in {

// What the program did and answered, one line each, appended to the log file that the
// test reads (flushed at once: the program may end at any moment). A restarted program
// appends to the same file. A call from another thread (a breach of the runtime's
// rules) is written whole.
class Recorder {
 public:
  explicit Recorder(const std::wstring& path);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder();

  void line(std::string_view text);
  // Whether a line of this run contains `text` (what the script's "wait" waits for).
  [[nodiscard]] bool seen(std::string_view text) const;
  // A body the program answered, kept beside the log; answers its file name.
  std::string keepBody(const std::string& body);
  // How many runs of the program the log already records.
  [[nodiscard]] int earlierStarts() const { return earlierStarts_; }

 private:
  mutable std::mutex mutex_;
  std::wstring folder_;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
  int earlierStarts_ = 0;
  int bodies_ = 0;
};

std::string narrow(std::wstring_view text);
// "1" or "0", as the log writes a yes or no.
inline std::string flag(bool value) {
  return value ? "1" : "0";
}
std::wstring widen(std::string_view text);

}  // namespace stand_in
