#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace stand_in {

// What the program did and answered, one line each, appended to the log file that the
// test reads (flushed at once: the program may end at any moment). A restarted program
// appends to the same file.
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
  std::wstring folder_;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
  int earlierStarts_ = 0;
  int bodies_ = 0;
};

std::string narrow(std::wstring_view text);
std::wstring widen(std::string_view text);

}  // namespace stand_in
