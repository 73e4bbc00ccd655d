#pragma once

#include <windows.h>

#include <winhttp.h>  // needs windows.h first

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "updater/http_get.hpp"

namespace orvalen::win32 {

struct InternetHandleClose {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

// When waiting for a step of a request ends early.
struct Limits {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::chrono::milliseconds timeout{};  // for the message
  const std::atomic<bool>* stop = nullptr;
  // As in HttpOptions: sending the request (the connection and handshake included);
  // from its start until the response's head, whichever step WinHTTP is still at (Wine may
  // complete the sending only with the head); and each read of the body.
  std::optional<std::chrono::milliseconds> connect;
  std::optional<std::chrono::milliseconds> firstByte;
  std::optional<std::chrono::milliseconds> stall;
};

// Routes the events of the session's requests to their AsyncRequest. The session must
// have been opened with WINHTTP_FLAG_ASYNC.
Status watchRequests(HINTERNET session);

struct RequestState;

// One GET on WinHTTP's asynchronous interface: every step is waited for here, so that
// the stop flag and the deadline cut any of them short, a stalled handshake included.
class AsyncRequest {
 public:
  AsyncRequest(std::wstring host, INTERNET_PORT port, Limits limits);
  ~AsyncRequest();
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  // Opens the request for `path` (with its query). `ownCaCheck`: the handshake accepts
  // an unknown CA and another host's name, because the caller checks the chain and the
  // name itself before using the response.
  Status open(HINTERNET connection, const std::wstring& path, bool ownCaCheck);
  // Sends the request with `headers` ("Name: value\r\n" lines) and waits for the head.
  Status send(const std::wstring& headers);
  // The status and headers of the response that arrived.
  Result<ResponseHead> head() const;
  // The next piece of the body; empty at its end.
  Result<std::string_view> read();

  HINTERNET handle() const { return handle_; }

 private:
  // When a step must have ended, and why it failed if not.
  struct StepEnd {
    std::chrono::steady_clock::time_point at;
    std::string why;
  };
  // Waits for the step that `started`, which `ends` limit besides the whole deadline.
  Status await(BOOL started, const std::vector<StepEnd>& ends = {});
  Failure problem(DWORD code) const;

  std::wstring host_;
  INTERNET_PORT port_;
  Limits limits_;
  std::shared_ptr<RequestState> state_;
  HINTERNET handle_ = nullptr;
};

}  // namespace orvalen::win32
