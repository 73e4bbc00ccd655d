#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

using HttpHeader = std::pair<std::string, std::string>;

// How the updater talks HTTPS. Certificates and host names are always verified, and
// only https URLs are fetched, redirects included.
struct HttpOptions {
  std::vector<HttpHeader> headers{};  // the caller's extra request headers
  std::string accept{};               // sent unless `headers` hold an Accept header
  std::string userAgent{};
  // The whole request, redirects included; none: no limit.
  std::optional<std::chrono::milliseconds> timeout{};
  // Until the connection, TLS included, stands; none: the library's own.
  std::optional<std::chrono::milliseconds> connectTimeout{};
  // From the start until the first byte of the response; none: no limit.
  std::optional<std::chrono::milliseconds> firstByteTimeout{};
  // The longest pause between two pieces of the body; none: no limit.
  std::optional<std::chrono::milliseconds> stallTimeout{};
  std::optional<std::string> proxy{};       // none: the system's default
  std::string caFile{};                     // trusted CAs; empty: the system's
  const std::atomic<bool>* stop = nullptr;  // set: abort the transfer
};

// The status line and headers of the final response (after redirects).
struct ResponseHead {
  long status = 0;
  std::vector<HttpHeader> headers;
  // The first header of that name, compared without regard to letter case.
  std::optional<std::string> header(std::string_view name) const;
};

// Receives the body of a 2xx response piece by piece, as it arrives. The body of any
// other response is never read: the request ends with its head, so that no server
// can hold it open with an endless one. A failure ends the transfer, and httpGet
// answers it.
using BodySink = std::function<Status(const ResponseHead& head, std::string_view piece)>;

// GET `url`, following at most 10 redirects. Fails when no whole response arrived
// (the text says why: a deadline of `options`, the sink's refusal, the transport);
// any status is an answer, for the caller to judge.
Result<ResponseHead> httpGet(const std::string& url, const HttpOptions& options,
                             const BodySink& sink);

// Whether a header name and value can go on the wire without splitting the request.
bool isSendableHeader(const HttpHeader& header);

bool sameHeaderName(std::string_view a, std::string_view b);

// The headers a request carries besides User-Agent: the caller's extra ones, checked,
// then Accept unless they hold one.
Result<std::vector<HttpHeader>> requestHeaders(const HttpOptions& options);

// The German reasons for a deadline that ended a request, the same on every platform.
std::string connectDeadlineText(std::chrono::milliseconds limit);
std::string firstByteDeadlineText(std::chrono::milliseconds limit);
std::string stallDeadlineText(std::chrono::milliseconds limit);
std::string wholeDeadlineText(std::chrono::milliseconds limit);

// One "Name: value" line of a response head, blanks around both trimmed; none for a
// line without a colon (the status line, the blank end).
std::optional<HttpHeader> parseHeaderLine(std::string_view line);

}  // namespace orvalen
