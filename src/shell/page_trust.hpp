#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// The rules of the window's trust boundary, free of any web view: which addresses
// belong to the application, where the main frame may go, and which document may
// call the host. An origin is written without a final "/" ("orvalen://localhost").
using ApplicationOrigins = std::vector<std::string>;

// True for an origin itself, anything below it, and blob addresses it made (the
// exports are offered as blob downloads).
[[nodiscard]] bool isApplicationAddress(std::string_view address,
                                        const ApplicationOrigins& origins);

struct NavigationRequest {
  std::string_view address;
  bool formSubmission = false;
  bool newWindow = false;
};

// The main frame only ever shows the application's own documents; new windows and
// form submissions are never needed by the page and are refused outright.
[[nodiscard]] bool allowsNavigation(const NavigationRequest& request,
                                    const ApplicationOrigins& origins);

// What a refused address may show on standard error: scheme, host and path, without
// user information, query or fragment, which may carry secrets.
[[nodiscard]] std::string loggableAddress(std::string_view address);

// What the host knows of the document that sent a command. `documentAddress` and
// `topFrame` come from the bridge's own script world, which the page cannot reach;
// `committedAddress` and `loadInProgress` from the view's own load events.
struct SenderFacts {
  std::string_view documentAddress;
  bool topFrame = false;
  std::string_view committedAddress;
  bool loadInProgress = true;
};

// Only the committed main-frame document of the application's origin may call.
[[nodiscard]] bool senderMayCall(const SenderFacts& sender, const ApplicationOrigins& origins);

}  // namespace orvalen
