#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "sys/unique_fd.hpp"

namespace sorterra::testing {

// The multipart body of an upload of one file part, and its Content-Type.
inline constexpr const char* kUploadBoundary = "----orvalen-test-grenze";
std::string uploadBody(const std::string& file_name, const std::string& content);

// POST /preview/stream over a connection of its own, with the test token: its answer is
// read piece by piece, and the client may leave at any point, as one that is closed does.
class StreamingUpload {
 public:
  StreamingUpload(int port, const std::string& file_name, const std::string& content);

  // Reads until the answer holds `text` or `timeout` has passed; whether it holds it.
  bool awaitText(std::string_view text, std::chrono::milliseconds timeout);
  const std::string& received() const { return received_; }
  // Closes the connection, the answer unread.
  void abandon() { fd_.reset(); }

 private:
  UniqueFd fd_;
  std::string received_;
};

}  // namespace sorterra::testing
