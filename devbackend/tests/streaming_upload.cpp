#include "tests/streaming_upload.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>

#include "tests/running_backend.hpp"

namespace sorterra::testing {

std::string uploadBody(const std::string& file_name, const std::string& content) {
  return std::string("--") + kUploadBoundary +
         "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + file_name +
         "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" +
         kUploadBoundary + "--\r\n";
}

StreamingUpload::StreamingUpload(int port, const std::string& file_name,
                                 const std::string& content) {
  const std::string body = uploadBody(file_name, content);
  fd_ = connectAndSend(port,
                       "POST /preview/stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nX-Sorterra-Token: " + kTestToken +
                           "\r\nContent-Type: multipart/form-data; boundary=" + kUploadBoundary +
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  for (std::size_t sent = 0; sent < body.size();) {
    const ssize_t n = ::send(fd_.get(), body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("the upload's body could not be sent");
    sent += static_cast<std::size_t>(n);
  }
}

bool StreamingUpload::awaitText(std::string_view text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  char chunk[16384];
  while (received_.find(text) == std::string::npos) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd entry{fd_.get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    if (n <= 0) return received_.find(text) != std::string::npos;
    received_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace sorterra::testing
