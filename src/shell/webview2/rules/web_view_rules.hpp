#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "assets/resolve_asset.hpp"
#include "shell/page_trust.hpp"

namespace orvalen {

// The decisions of the Windows web view's glue, kept free of COM so that they can be
// tested anywhere: what a request of the application's origin is answered with, where
// the page may go, who may call the host, and where a download lands.

// The path of an address of `origin` ("/index.html"), without query and fragment;
// nothing for an address of anywhere else.
[[nodiscard]] std::optional<std::string> applicationRequestPath(std::string_view address,
                                                                std::string_view origin);

struct WebResourceAnswer {
  int status = 0;
  std::string reason;
  // "Name: value" lines joined by CRLF, as the web view takes them.
  std::string headers;
  std::string body;
};

// A found file with its content type (and the page policy for HTML); 404 for a path
// that nothing answers, 500 with the reason when the file could not be made ready.
[[nodiscard]] WebResourceAnswer answerWebResource(Result<ResolvedAsset> asset);

enum class NavigationVerdict { allow, refuse, openExternally };

struct NavigationFacts {
  NavigationRequest request;
  bool mainFrame = true;
  bool userInitiated = false;
  // A hop of a redirect: the same navigation, to where a server sent it.
  bool redirected = false;
};

// The application's own documents stay in the window; a web link the user followed
// (or one that asks for a new window) goes to the system browser; everything else is
// refused, a redirect to elsewhere too, whoever started the navigation. `enforce` is
// false only when the test variant allows foreign pages.
[[nodiscard]] NavigationVerdict decideNavigation(const NavigationFacts& facts,
                                                 const ApplicationOrigins& origins, bool enforce);

// A navigation whose cancellation the web view ignores (about:blank) may still leave
// the window on a document that is not the application's: it then goes back to the
// application's page. Never after an error page, which a failed start page shows.
[[nodiscard]] bool returnsToApplication(std::string_view shownAddress, bool succeeded,
                                        const ApplicationOrigins& origins, bool enforce);

// What the page asks permission for, as far as the window decides on it.
enum class PermissionKind { localNetwork, loopbackNetwork, other };

// Only the application's own pages may reach the backend on the loopback interface (and
// a forward on the local network); nothing else is granted to anyone.
[[nodiscard]] bool grantsPermission(std::string_view origin, PermissionKind kind,
                                    const ApplicationOrigins& origins);

// Follows the main frame's loads so that the host knows which document is committed:
// nobody may call between the start of a navigation and the new document's first
// content, and an error page is nobody's document.
class MainFrameState {
 public:
  void navigationStarting() { loadInProgress_ = true; }
  // The new document has begun to load (`address` is the view's address now).
  void contentLoading(std::string_view address, bool errorPage);
  // The navigation ended; a failure other than a cancellation shows an error page.
  void navigationCompleted(bool success, bool cancelled);

  // The facts of a message that the main frame's document at `source` posted.
  [[nodiscard]] SenderFacts sender(std::string_view source) const {
    return SenderFacts{source, true, committedAddress_, loadInProgress_};
  }

 private:
  std::string committedAddress_;
  bool loadInProgress_ = true;
};

// Where a download from `sourceAddress` is saved, given the name the web view
// suggests (a whole path or a bare name); nothing when it does not come from the
// application.
[[nodiscard]] std::optional<std::filesystem::path> downloadDestination(
    std::string_view sourceAddress, std::string_view suggested, const ApplicationOrigins& origins,
    const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path&)>& exists);

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

// "#rrggbb" (either case); nothing for anything else.
[[nodiscard]] std::optional<Colour> parseHexColour(std::string_view text);

struct WindowBounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowBounds&) const = default;
};

// Pixels of a display with `dpi` dots per inch for a length given at 96 (the sizes of
// the window's configuration); an unknown DPI (0) counts as 96.
[[nodiscard]] int scaledForDpi(int length, unsigned dpi);

// A window of the wished size centred in the work area, shrunk to fit it but never
// below the minimum.
[[nodiscard]] WindowBounds centredBounds(const WindowBounds& workArea, int width, int height,
                                         int minWidth, int minHeight);

}  // namespace orvalen
