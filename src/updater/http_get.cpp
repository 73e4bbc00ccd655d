#include "updater/http_get.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>

#include "updater/redirect_target.hpp"

namespace orvalen {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// libcurl's global set-up is not thread-safe, and the updater's transfers run on
// worker threads: do it once, whoever comes first.
void initialiseCurlOnce() {
  static std::once_flag once;
  // Threads that arrive during the set-up wait in call_once until it is done, so no handle is
  // created too early.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

struct Transfer {
  CURL* handle = nullptr;
  const BodySink* sink = nullptr;
  const HttpOptions* options = nullptr;
  ResponseHead head{};
  Clock::time_point started = Clock::now();
  std::optional<Clock::time_point> lastByte{};  // none until the response's first byte
  std::optional<Failure> ended{};               // why the transfer was cut short here
  // The final head is in and its status is not 2xx: the transfer stopped before its
  // body, which nobody reads, so that no server can keep it going with one.
  bool headOnly = false;
};

bool stopped(const Transfer& transfer) {
  return transfer.options->stop != nullptr && transfer.options->stop->load();
}

long responseCode(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool isSuccess(long status) {
  return status >= 200 && status <= 299;
}

// Header lines of every response arrive here, interim ones included; a status line
// starts a new response, so only the last one's headers remain.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.lastByte = Clock::now();
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.head.headers.clear();
  } else if (line == "\r\n" || line == "\n") {
    // The end of a head; 1xx ones are followed by the real answer.
    const long status = responseCode(transfer.handle);
    if (status >= 200 && !isSuccess(status)) {
      transfer.head.status = status;
      transfer.headOnly = true;
      return 0;
    }
  } else if (auto header = parseHeaderLine(line)) {
    transfer.head.headers.push_back(std::move(*header));
  }
  return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.lastByte = Clock::now();
  if (stopped(transfer)) return 0;
  transfer.head.status = responseCode(transfer.handle);
  if (!isSuccess(transfer.head.status)) {
    transfer.headOnly = true;
    return 0;
  }
  const Status taken = (*transfer.sink)(transfer.head, std::string_view(data, size * count));
  if (!taken) {
    transfer.ended = taken.failed();
    return 0;
  }
  return size * count;
}

// Called at least about once a second, also while nothing arrives: where the first
// byte and the stall deadlines are watched.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (stopped(transfer)) return 1;
  const HttpOptions& options = *transfer.options;
  const auto now = Clock::now();
  if (!transfer.lastByte) {
    if (options.firstByteTimeout && now - transfer.started > *options.firstByteTimeout) {
      transfer.ended =
          Failure{ErrorKind::TimedOut, firstByteDeadlineText(*options.firstByteTimeout)};
      return 1;
    }
  } else if (options.stallTimeout && now - *transfer.lastByte > *options.stallTimeout) {
    transfer.ended = Failure{ErrorKind::TimedOut, stallDeadlineText(*options.stallTimeout)};
    return 1;
  }
  return 0;
}

bool isHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  return std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char lower, char c) {
    return lower == std::tolower(static_cast<unsigned char>(c));
  });
}

Result<HeaderList> curlHeaders(const HttpOptions& options) {
  const auto headers = ORVALEN_TRY(requestHeaders(options));
  HeaderList owned;
  for (const auto& [name, value] : headers) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // On failure libcurl leaves the list as it was, still ours to free.
    curl_slist* const head = curl_slist_append(owned.get(), line.c_str());
    if (head == nullptr) {
      return Result<HeaderList>::failure(ErrorKind::TooLarge,
                                         "kein Speicher für die Anfrage-Header");
    }
    static_cast<void>(owned.release());
    owned.reset(head);
  }
  return owned;
}

// The settings of every request made with `h`, whatever its address.
void configure(CURL* h, const HttpOptions& options, curl_slist* headers, Transfer& transfer,
               char* errorText) {
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
#else
  curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
  } else {
#if defined(_WIN32) && LIBCURL_VERSION_NUM >= 0x074700
    // An OpenSSL-based libcurl on Windows knows no trust store of its own there.
    curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
  }
  // Redirects are followed here, one request each: libcurl would read a redirect's
  // body to its end before following it, however long it is.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  if (options.connectTimeout) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout->count()));
  }
  if (options.proxy) curl_easy_setopt(h, CURLOPT_PROXY, options.proxy->c_str());
  // A proxy's answer to CONNECT is not the server's.
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (!options.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

// One request, no redirect followed; `deadline` ends the whole of them.
Result<ResponseHead> fetchOnce(Transfer& transfer, const std::string& url,
                               std::optional<Clock::time_point> deadline, const char* errorText) {
  using Answer = Result<ResponseHead>;
  const HttpOptions& options = *transfer.options;
  CURL* const h = transfer.handle;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  if (deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) {
      return Answer::failure(ErrorKind::TimedOut, wholeDeadlineText(*options.timeout));
    }
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  }
  const CURLcode code = curl_easy_perform(h);
  if (stopped(transfer)) return Answer::failure(ErrorKind::Cancelled, "abgebrochen");
  if (transfer.headOnly) return std::move(transfer.head);
  if (code != CURLE_OK) {
    if (transfer.ended) return std::move(*transfer.ended);
    if (code == CURLE_OPERATION_TIMEDOUT) {
      // Which limit ended it: the connection's, while none stood yet, else the whole's.
      curl_off_t connected = 0;
      curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &connected);
      if (connected == 0 && options.connectTimeout) {
        return Answer::failure(ErrorKind::TimedOut, connectDeadlineText(*options.connectTimeout));
      }
      if (options.timeout) {
        return Answer::failure(ErrorKind::TimedOut, wholeDeadlineText(*options.timeout));
      }
    }
    return Answer::failure(ErrorKind::Network,
                           errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
  }
  transfer.head.status = responseCode(h);
  return std::move(transfer.head);
}

}  // namespace

Result<ResponseHead> httpGet(const std::string& url, const HttpOptions& options,
                             const BodySink& sink) {
  using Answer = Result<ResponseHead>;
  initialiseCurlOnce();
  const EasyHandle handle(curl_easy_init());
  if (!handle)
    return Answer::failure(ErrorKind::Unavailable, "libcurl konnte nicht gestartet werden");
  auto headers = ORVALEN_TRY(curlHeaders(options));

  Transfer transfer;
  char errorText[CURL_ERROR_SIZE] = {};
  configure(handle.get(), options, headers.get(), transfer, errorText);
  const auto deadline =
      options.timeout ? std::optional(Clock::now() + *options.timeout) : std::nullopt;
  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    if (!isHttpsUrl(current)) {
      return Answer::failure(ErrorKind::Refused, notHttpsText(current, redirects > 0));
    }
    transfer = Transfer{.handle = handle.get(), .sink = &sink, .options = &options};
    errorText[0] = '\0';
    ResponseHead head = ORVALEN_TRY(fetchOnce(transfer, current, deadline, errorText));
    if (isRedirect(head.status)) {
      if (const auto location = head.header("Location")) {
        if (redirects == kMaxRedirects) {
          return Answer::failure(ErrorKind::TooLarge, tooManyRedirectsText());
        }

        current = redirectTarget(current, *location);
        continue;
      }
    }
    return head;
  }
}

}  // namespace orvalen
