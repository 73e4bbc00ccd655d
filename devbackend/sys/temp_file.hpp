#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace sorterra {

// A file that exists as long as this object: uploads land here instead of in memory,
// and the file is gone again whatever way the request ends.
class TempFile {
 public:
  // Creates an empty file in `dir` whose name ends with `suffix` (".pdf"), open for
  // writing. valid() tells whether that worked.
  TempFile(const std::filesystem::path& dir, const std::string& suffix);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool valid() const { return writer_ != nullptr || closed_; }
  const std::filesystem::path& path() const { return path_; }
  std::size_t size() const { return size_; }

  bool write(const char* data, std::size_t length);
  // Flushes and closes the writer; the file stays until destruction.
  bool finish();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, FileCloser> writer_;
  std::size_t size_ = 0;
  bool closed_ = false;
};

}  // namespace sorterra
