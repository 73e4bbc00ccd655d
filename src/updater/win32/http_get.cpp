// httpGet on Windows, with the system's WinHTTP.
#include "updater/http_get.hpp"

#include <windows.h>

#include <winhttp.h>  // needs windows.h first

#include <algorithm>

#include "platform/win32/system_text.hpp"
#include "updater/redirect_target.hpp"
#include "updater/win32/ca_trust.hpp"
#include "updater/win32/winhttp_request.hpp"

namespace orvalen {
namespace {

using win32::InternetHandle;

// One hop of the redirect chain, taken apart. The host is used twice: to connect, and as the name
// that the server's certificate must be valid for.
struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;  // with the query
};

// Splits an address and refuses it unless its scheme is https. httpGet calls this for the first
// address and again after each redirect, so a redirect cannot lead to plain http. `redirected`
// only goes into the text of that refusal.
Result<Target> httpsTarget(const std::string& url, bool redirected) {
  const std::wstring wide = win32::widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  // A length of -1 with a null pointer makes WinHttpCrackUrl point into `wide` instead of copying.
  // The parts are not null-terminated, so the strings below are built from pointer and length,
  // while `wide` is still alive.
  parts.dwSchemeLength = parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
      parts.dwHostNameLength == 0) {
    return Result<Target>::failure(ErrorKind::InvalidArgument, "ungültige Adresse: " + url);
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return Result<Target>::failure(ErrorKind::Refused, notHttpsText(url, redirected));
  }
  Target target{std::wstring(parts.lpszHostName, parts.dwHostNameLength), parts.nPort,
                std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                    std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength)};
  // The fragment stays with the client.
  if (const std::size_t hash = target.path.find(L'#'); hash != std::wstring::npos) {
    target.path.resize(hash);
  }
  // A request path has to begin with a slash: an empty one becomes "/", and "?x=1" becomes
  // "/?x=1". This comes after the fragment is cut, so that "#top" alone also ends as "/".
  if (target.path.empty() || target.path.front() == L'?') target.path.insert(0, L"/");
  return target;
}

Result<InternetHandle> openSession(const HttpOptions& options) {
  const std::wstring agent = win32::widen(options.userAgent);
  DWORD access = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
  std::wstring proxy;
  if (options.proxy) {
    // An empty proxy means a direct connection, as with libcurl.
    access =
        options.proxy->empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    proxy = win32::widen(*options.proxy);
  }
  InternetHandle session(
      WinHttpOpen(agent.empty() ? nullptr : agent.c_str(), access,
                  access == WINHTTP_ACCESS_TYPE_NAMED_PROXY ? proxy.c_str() : WINHTTP_NO_PROXY_NAME,
                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session)
    return Result<InternetHandle>::failure(ErrorKind::Unavailable,
                                           "WinHTTP konnte nicht gestartet werden");
  ORVALEN_TRY(win32::watchRequests(session.get()));
  if (options.timeout) {
    // WinHTTP's own limits per step must not end the request before the whole does.
    const int limit = static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(options.timeout->count(), 1, INT_MAX));
    WinHttpSetTimeouts(session.get(), limit, limit, limit, limit);
  }
  return session;
}

// With a CA file, the handshake let any CA pass: the chain is checked here instead,
// against that file alone, before anything of the response is used.
Status checkServer(HINTERNET request, HCERTSTORE roots, const std::wstring& host) {
  const CERT_CONTEXT* raw = nullptr;
  DWORD size = sizeof(raw);
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size) ||
      raw == nullptr) {
    return Status::failure(ErrorKind::Refused, "Zertifikat des Servers nicht lesbar");
  }
  // The query hands over a context that the caller must free; `server` owns it from here, also
  // when verifyServer refuses.
  const win32::CertContext server(raw);
  return win32::verifyServer(*server, roots, host);
}

}  // namespace

// Each pass of the loop handles one address with its own connection and request. A redirect with a
// Location starts the next pass; another answer ends the loop, and its body reaches the sink only
// for a 2xx status. The headers and the CA file are checked first, so bad options fail before
// anything is sent.
Result<ResponseHead> httpGet(const std::string& url, const HttpOptions& options,
                             const BodySink& sink) {
  using Answer = Result<ResponseHead>;
  const auto headers = ORVALEN_TRY(requestHeaders(options));
  std::wstring headerLines;
  for (const auto& [name, value] : headers)
    headerLines += win32::widen(name + ": " + value + "\r\n");
  std::optional<win32::CertStore> roots;
  if (!options.caFile.empty()) {
    auto store = ORVALEN_TRY(win32::loadCaFile(options.caFile));
    roots = std::move(store);
  }

  win32::Limits limits;
  limits.stop = options.stop;
  limits.connect = options.connectTimeout;
  limits.firstByte = options.firstByteTimeout;
  limits.stall = options.stallTimeout;
  if (options.timeout) {
    // One fixed point in time for the whole chain: a redirect does not start the timeout anew.
    limits.deadline = std::chrono::steady_clock::now() + *options.timeout;
    limits.timeout = *options.timeout;
  }
  // Declared outside the loop, so it outlives the connections made from it. Within a pass, the
  // request is likewise destroyed before its connection.
  const InternetHandle session = ORVALEN_TRY(openSession(options));

  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    const Target target = ORVALEN_TRY(httpsTarget(current, redirects > 0));
    const InternetHandle connection(
        WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    if (!connection)
      return Answer::failure(ErrorKind::Network,
                             "keine Verbindung zu " + win32::narrow(target.host));
    win32::AsyncRequest request(target.host, target.port, limits);
    ORVALEN_TRY(request.open(connection.get(), target.path, roots.has_value()));
    ORVALEN_TRY(request.send(headerLines));
    // This belongs between send and head: the certificate exists only after the handshake, and the
    // answer, even a redirect, must not be used before the check. It runs again on each hop,
    // against that hop's host.
    if (roots) ORVALEN_TRY(checkServer(request.handle(), roots->get(), target.host));
    const ResponseHead head = ORVALEN_TRY(request.head());

    if (isRedirect(head.status)) {
      if (const auto location = head.header("Location")) {
        // `redirects` counts those already followed. With a maximum of 10, ten are followed and
        // the eleventh redirect answer fails.
        if (redirects == kMaxRedirects) {
          return Answer::failure(ErrorKind::TooLarge, tooManyRedirectsText());
        }
        // A relative Location is resolved against the address that sent it, not against the first
        // one.
        current = redirectTarget(current, *location);
        continue;
      }
    }
    if (head.status >= 200 && head.status <= 299) {
      for (;;) {
        const std::string_view piece = ORVALEN_TRY(request.read());
        // An empty piece marks the end of the body. A failure from the sink, in contrast, ends
        // httpGet with that failure.
        if (piece.empty()) break;
        ORVALEN_TRY(sink(head, piece));
      }
    }
    return head;
  }
}

}  // namespace orvalen
