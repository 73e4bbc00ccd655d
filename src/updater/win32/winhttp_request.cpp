/*
 * Runs one HTTPS GET over WinHTTP's asynchronous interface and makes each step look blocking to
 * its caller. A step is started, WinHTTP's callback stores the outcome in the shared RequestState
 * and signals its event, and await polls that event while watching the stop flag and the
 * deadlines. The callbacks find the state through a number in a process-wide registry. The order
 * is watchRequests on the session, then open, send, head, and read until it yields an empty piece.
 */
#include "updater/win32/winhttp_request.hpp"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"
#include "updater/win32/ca_trust.hpp"

namespace orvalen::win32 {

// What WinHTTP's callbacks fill in. It lives until WinHTTP has let go of the request
// handle, not merely until the AsyncRequest goes: an aborted step may still complete,
// and it writes into `buffer`.
struct RequestState {
  // Auto-reset and initially unset: the wait that sees a step's end also clears it for the next
  // one, so only one step may be pending at a time.
  UniqueHandle done{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  DWORD error = ERROR_SUCCESS;
  DWORD length = 0;
  // Certificate flags from the secure-failure callback, kept until the request's error arrives and
  // problem turns them into text.
  DWORD secureFailure = 0;
  std::vector<char> buffer = std::vector<char>(16 * 1024);
};

namespace {

// The live requests by the context value that their callbacks carry.
struct Registry {
  std::mutex mutex;
  std::map<DWORD_PTR, std::shared_ptr<RequestState>> states;
  // Incremented before use, so the first context is 1 and 0 stays free to mean a handle without
  // one.
  DWORD_PTR last = 0;
};
Registry& registry() {
  static Registry instance;
  return instance;
}

DWORD_PTR enrol(std::shared_ptr<RequestState> state) {
  Registry& all = registry();
  const std::lock_guard lock(all.mutex);
  all.states.emplace(++all.last, std::move(state));
  return all.last;
}

// Returns a shared owner, so a callback can go on using the state even when `remove` has just
// dropped the registry's entry.
std::shared_ptr<RequestState> find(DWORD_PTR context, bool remove) {
  Registry& all = registry();
  const std::lock_guard lock(all.mutex);
  const auto it = all.states.find(context);
  if (it == all.states.end()) return nullptr;
  std::shared_ptr<RequestState> state = it->second;
  if (remove) all.states.erase(it);
  return state;
}

// The results are written before the event is set, because the waiting thread reads them as soon
// as it wakes.
void complete(RequestState& state, DWORD error, DWORD length) {
  state.error = error;
  state.length = length;
  SetEvent(state.done.get());
}

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
  // The session and connection handles carry no context.
  if (context == 0) return;
  // Handle closing is the last callback for a request, so this is where the registry gives up its
  // share of the state.
  const auto state = find(context, status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
  if (!state) return;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      // Only noted, not completed: the step itself ends with the request error that follows.
      state->secureFailure = *static_cast<const DWORD*>(info);
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      complete(*state, ERROR_SUCCESS, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      // For a finished read, length is the number of bytes placed in the buffer; 0 marks the end
      // of the body.
      complete(*state, ERROR_SUCCESS, length);
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      complete(*state, static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError, 0);
      break;
    default:
      break;
  }
}

// Several flags may be set at once and the first match wins: an unknown CA together with a wrong
// host name is reported as the unknown CA. Flags of 0 give the general text at the end.
std::string secureProblem(DWORD flags, const std::wstring& host) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) {
    return certificateProblem(CERT_E_UNTRUSTEDROOT, host);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) {
    return certificateProblem(CERT_E_CN_NO_MATCH, host);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) {
    return certificateProblem(CERT_E_EXPIRED, host);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) {
    return certificateProblem(CERT_E_REVOKED, host);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE) {
    return certificateProblem(CERT_E_WRONG_USAGE, host);
  }
  return "sichere Verbindung zu " + narrow(host) + " fehlgeschlagen";
}

// The size passed to WinHTTP is that of T, so callers must give the exact type an option expects:
// a DWORD for flags, a DWORD_PTR for the context.
template <class T>
bool setOption(HINTERNET handle, DWORD option, T value) {
  return WinHttpSetOption(handle, option, &value, sizeof(value)) != FALSE;
}

}  // namespace

// Handles created from the session afterwards inherit the callback, so this must come before the
// connection and request are opened. The HANDLES flag brings the closing notice, without which
// registered states would never be released.
Status watchRequests(HINTERNET session) {
  const DWORD events = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                       WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;
  if (WinHttpSetStatusCallback(session, onStatus, events, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    return Status::failure(ErrorKind::Unavailable, "WinHTTP konnte nicht gestartet werden");
  }
  return success();
}

AsyncRequest::AsyncRequest(std::wstring host, INTERNET_PORT port, Limits limits)
    : host_(std::move(host)),
      port_(port),
      limits_(limits),
      state_(std::make_shared<RequestState>()) {}

AsyncRequest::~AsyncRequest() {
  // Cancels a pending step; the state stays with the callbacks until the handle closes.
  if (handle_ != nullptr) WinHttpCloseHandle(handle_);
}

Status AsyncRequest::open(HINTERNET connection, const std::wstring& path, bool ownCaCheck) {
  if (!state_->done) {
    return Status::failure(ErrorKind::Unavailable, "WinHTTP konnte nicht gestartet werden");
  }
  handle_ = WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                               WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  if (handle_ == nullptr) return problem(GetLastError());
  // The registry takes its share before the handle learns the context, so a callback carrying that
  // number can find the state.
  const DWORD_PTR context = enrol(state_);
  if (!setOption(handle_, WINHTTP_OPTION_CONTEXT_VALUE, context)) {
    // Without the context set, no closing callback could find this entry, so it is removed here.
    static_cast<void>(find(context, true));
    return problem(GetLastError());
  }
  // Each hop of a redirect is checked by the caller, so WinHTTP follows none itself.
  const bool configured =
      setOption(handle_, WINHTTP_OPTION_REDIRECT_POLICY,
                static_cast<DWORD>(WINHTTP_OPTION_REDIRECT_POLICY_NEVER)) &&
      setOption(handle_, WINHTTP_OPTION_DISABLE_FEATURE,
                static_cast<DWORD>(WINHTTP_DISABLE_COOKIES)) &&
      (!ownCaCheck || setOption(handle_, WINHTTP_OPTION_SECURITY_FLAGS,
                                static_cast<DWORD>(SECURITY_FLAG_IGNORE_UNKNOWN_CA |
                                                   SECURITY_FLAG_IGNORE_CERT_CN_INVALID)));
  if (!configured) return problem(GetLastError());
  return success();
}

Status AsyncRequest::send(const std::wstring& headers) {
  // Both limits count from this one moment. With 10 s to connect and 30 s to the first byte,
  // sending must end by second 10 and the head must arrive by second 30, however long the sending
  // took.
  const auto now = std::chrono::steady_clock::now();
  std::vector<StepEnd> untilHead;
  if (limits_.firstByte) {
    untilHead.push_back({now + *limits_.firstByte, firstByteDeadlineText(*limits_.firstByte)});
  }
  std::vector<StepEnd> untilSent;
  if (limits_.connect) {
    untilSent.push_back({now + *limits_.connect, connectDeadlineText(*limits_.connect)});
  }
  // The connect limit stands first, so its reason is the one given when both have passed.
  untilSent.insert(untilSent.end(), untilHead.begin(), untilHead.end());
  // A length of -1 lets WinHTTP measure the null-terminated headers itself. The response may be
  // asked for only once sending has completed.
  ORVALEN_TRY(await(
      WinHttpSendRequest(handle_, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                         headers.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0,
                         0, 0),
      untilSent));
  return await(WinHttpReceiveResponse(handle_, nullptr), untilHead);
}

Result<ResponseHead> AsyncRequest::head() const {
  ResponseHead head;
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!WinHttpQueryHeaders(handle_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return problem(GetLastError());
  }
  head.status = static_cast<long>(status);

  size = 0;
  // Meant to fail: without a buffer it only reports the size needed, in bytes.
  WinHttpQueryHeaders(handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(raw.size() * sizeof(wchar_t));
  if (!WinHttpQueryHeaders(handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                           raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return problem(GetLastError());
  }
  // On success size no longer counts the terminating null, so this trims the spare characters.
  raw.resize(size / sizeof(wchar_t));
  const std::string text = narrow(raw);
  // The first line is the status line.
  for (std::size_t start = text.find("\r\n"); start != std::string::npos;) {
    start += 2;
    const std::size_t end = text.find("\r\n", start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    if (auto header = parseHeaderLine(line)) head.headers.push_back(std::move(*header));
    start = end;
  }
  return head;
}

// The view points into the shared buffer and holds only until the next read. The stall limit
// starts afresh with each call, so it bounds the pause between pieces, not the whole body.
Result<std::string_view> AsyncRequest::read() {
  RequestState& state = *state_;
  std::vector<StepEnd> untilRead;
  if (limits_.stall) {
    untilRead.push_back(
        {std::chrono::steady_clock::now() + *limits_.stall, stallDeadlineText(*limits_.stall)});
  }
  ORVALEN_TRY(await(WinHttpReadData(handle_, state.buffer.data(),
                                    static_cast<DWORD>(state.buffer.size()), nullptr),
                    untilRead));
  return std::string_view(state.buffer.data(), state.length);
}

Status AsyncRequest::await(BOOL started, const std::vector<StepEnd>& ends) {
  // A step that could not even be started brings no callback, so waiting for one would be
  // pointless.
  if (!started) return problem(GetLastError());
  // Short waits, so that a stop is noticed soon. The stop and the whole deadline are
  // looked at also after a step that ended at once: a body that flows without pause
  // must not outlast them.
  for (;;) {
    const bool done = WaitForSingleObject(state_->done.get(), 50) == WAIT_OBJECT_0;
    if (limits_.stop != nullptr && limits_.stop->load()) {
      return Status::failure(ErrorKind::Cancelled, "abgebrochen");
    }
    const auto now = std::chrono::steady_clock::now();
    if (limits_.deadline && now >= *limits_.deadline) {
      return problem(ERROR_WINHTTP_TIMEOUT);
    }
    // Checked before the step's own limits: a step that finished just after its limit still
    // counts, whereas the stop and the whole deadline above override even a finished one.
    if (done) break;
    for (const StepEnd& end : ends) {
      if (now >= end.at) return Status::failure(ErrorKind::TimedOut, end.why);
    }
  }
  if (state_->error != ERROR_SUCCESS) return problem(state_->error);
  return success();
}

Failure AsyncRequest::problem(DWORD code) const {
  const auto failure = [](ErrorKind kind, std::string text) {
    return Failure{kind, std::move(text)};
  };
  // A stop comes before any code, so an error that arises while stopping is reported as a
  // cancellation.
  if (limits_.stop != nullptr && limits_.stop->load()) {
    return failure(ErrorKind::Cancelled, "abgebrochen");
  }
  const std::string host = narrow(host_);
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      // await also comes here with this code when the whole deadline has passed, which selects the
      // text naming that limit.
      if (limits_.deadline) return failure(ErrorKind::TimedOut, wholeDeadlineText(limits_.timeout));
      return failure(ErrorKind::TimedOut, "Zeitüberschreitung: " + host + " antwortet nicht");
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return failure(ErrorKind::Cancelled, "abgebrochen");
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return failure(ErrorKind::Network, "Rechner nicht gefunden: " + host);
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return failure(ErrorKind::Network,
                     "keine Verbindung zu " + host + ":" + std::to_string(port_));
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return failure(ErrorKind::Network, "Verbindung zu " + host + " abgebrochen");
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return failure(ErrorKind::InvalidData, "ungültige Antwort von " + host);
    case ERROR_WINHTTP_SECURE_FAILURE:
      return failure(ErrorKind::Refused, secureProblem(state_->secureFailure, host_));
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      // Wine's answer to any refused certificate, without telling why.
      return failure(ErrorKind::Refused, secureProblem(0, host_));
    case ERROR_WINHTTP_SECURE_INVALID_CA:
      return failure(ErrorKind::Refused, certificateProblem(CERT_E_UNTRUSTEDROOT, host_));
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      return failure(ErrorKind::Refused, certificateProblem(CERT_E_CN_NO_MATCH, host_));
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return failure(ErrorKind::Refused, certificateProblem(CERT_E_EXPIRED, host_));
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return failure(ErrorKind::Refused, certificateProblem(CERT_E_REVOKED, host_));
    case ERROR_NOT_ENOUGH_MEMORY:
      return failure(ErrorKind::TooLarge, "kein Speicher für die Anfrage");
    default:
      return failure(ErrorKind::Network, "Netzwerkfehler bei " + host + " (WinHTTP-Fehler " +
                                             std::to_string(code) + ")");
  }
}

}  // namespace orvalen::win32
