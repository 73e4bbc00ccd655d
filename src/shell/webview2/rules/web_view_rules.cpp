/*
 * Turns plain strings, flags and numbers into the decisions the web view's event handlers act on,
 * so nothing here touches COM. Whether an address belongs to the application is left to
 * allowsNavigation and isApplicationAddress; the functions here add the facts around it, such as
 * who started a navigation. Input that does not qualify comes back as std::nullopt or a refusal.
 * Only MainFrameState keeps anything between calls, and it relies on being told of a navigation's
 * start, content and end in that order.
 */
#include "shell/webview2/rules/web_view_rules.hpp"

#include <algorithm>

#include "downloads/download_names.hpp"

namespace orvalen {
namespace {

// A header value never carries a line break into the header block.
std::string headerLine(std::string_view name, std::string_view value) {
  // CR and LF are dropped, not replaced, so the text on both sides joins into one value. The name
  // is copied unfiltered, so pass only fixed names.
  std::string line(name);
  line += ": ";
  for (const char c : value) {
    if (c != '\r' && c != '\n') line += c;
  }
  return line;
}

bool isWebAddress(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> applicationRequestPath(std::string_view address,
                                                  std::string_view origin) {
  // Every string starts with the empty string, so without the first test an empty origin would
  // match any address.
  if (origin.empty() || !address.starts_with(origin)) return std::nullopt;
  std::string_view rest = address.substr(origin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;  // "orvalen://localhost.example/" is another host
  }
  // Without a query or fragment the search gives npos and the whole rest is kept. Percent escapes
  // stay as they are.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty()) return std::string("/");
  return std::string(rest);
}

WebResourceAnswer answerWebResource(Result<ResolvedAsset> asset) {
  if (!asset) {
    const std::string text = headerLine("Content-Type", "text/plain; charset=utf-8");
    // A missing file gets a fixed text, while other failures pass their own error text to the
    // page.
    if (asset.kind() == ErrorKind::NotFound) return {404, "Not Found", text, "nicht gefunden"};
    return {500, "Internal Server Error", text, asset.error()};
  }
  ResolvedAsset& found = asset.value();
  std::string headers = headerLine("Content-Type", found.mimeType);
  if (found.policy) headers += "\r\n" + headerLine("Content-Security-Policy", *found.policy);
  return {200, "OK", std::move(headers), std::move(found.body)};
}

NavigationVerdict decideNavigation(const NavigationFacts& facts, const ApplicationOrigins& origins,
                                   bool enforce) {
  const NavigationRequest& request = facts.request;
  if (allowsNavigation(request, origins)) return NavigationVerdict::allow;
  // With enforcement off any navigation passes, but a request for a new window still goes through
  // the rules below.
  if (!enforce && !request.newWindow) return NavigationVerdict::allow;
  const bool followedLink =
      request.newWindow || (facts.mainFrame && facts.userInitiated && !facts.redirected);
  if (followedLink && !request.formSubmission && isWebAddress(request.address) &&
      !isApplicationAddress(request.address, origins)) {
    return NavigationVerdict::openExternally;
  }
  return NavigationVerdict::refuse;
}

bool returnsToApplication(std::string_view shownAddress, bool succeeded,
                          const ApplicationOrigins& origins, bool enforce) {
  return enforce && succeeded && !isApplicationAddress(shownAddress, origins);
}

bool grantsPermission(std::string_view origin, PermissionKind kind,
                      const ApplicationOrigins& origins) {
  // A blob address of the application passes isApplicationAddress, so it has to be ruled out
  // separately.
  return kind != PermissionKind::other && !origin.starts_with("blob:") &&
         isApplicationAddress(origin, origins);
}

void MainFrameState::contentLoading(std::string_view address, bool errorPage) {
  // An empty address stands for "no document of ours", so an error page under the application's
  // own address gains nothing.
  committedAddress_ = errorPage ? std::string() : std::string(address);
  loadInProgress_ = false;
}

void MainFrameState::navigationCompleted(bool success, bool cancelled) {
  // A cancelled navigation leaves the document that was there.
  if (!success && !cancelled) committedAddress_.clear();
  // After a cancellation this alone makes the kept document's address count again.
  loadInProgress_ = false;
}

std::optional<std::filesystem::path> downloadDestination(
    std::string_view sourceAddress, std::string_view suggested, const ApplicationOrigins& origins,
    const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  if (!isApplicationAddress(sourceAddress, origins)) return std::nullopt;
  // The suggestion may be a whole path with either separator; only its last part counts.
  const auto slash = suggested.find_last_of("/\\");
  // A suggestion ending in a separator becomes empty here, and safeDownloadName has to supply a
  // name.
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  return freeDownloadPath(folder, safeDownloadName(suggested), exists);
}

std::optional<Colour> parseHexColour(std::string_view text) {
  // The fixed length keeps the indices below in range: the highest is 2 + 2 * 2 = 6.
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  std::uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hexDigit(text[1 + 2 * i]);
    const int low = hexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Colour{channels[0], channels[1], channels[2]};
}

int scaledForDpi(int length, unsigned dpi) {
  constexpr unsigned kBaseDpi = 96;
  if (dpi == 0) dpi = kBaseDpi;
  // Rounded to the nearest pixel, halves away from zero.
  const long long scaled = static_cast<long long>(length) * dpi;
  // Division truncates towards zero, so half the divisor is added with the sign of the value: 3 at
  // 120 dpi is (360 + 48) / 96 = 4. The product is long long so that it cannot overflow and a
  // negative length stays negative beside the unsigned dpi.
  const long long half = kBaseDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kBaseDpi : (scaled - half) / kBaseDpi);
}

WindowBounds centredBounds(const WindowBounds& workArea, int width, int height, int minWidth,
                           int minHeight) {
  // The minimum is applied last, so it wins over the work area when the two conflict.
  const int w = std::max(std::min(width, workArea.width), minWidth);
  const int h = std::max(std::min(height, workArea.height), minHeight);
  // A window larger than the work area keeps its top-left corner inside it.
  const int left = workArea.left + std::max(0, (workArea.width - w) / 2);
  const int top = workArea.top + std::max(0, (workArea.height - h) / 2);
  return {left, top, w, h};
}

}  // namespace orvalen
