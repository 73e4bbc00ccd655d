/*
 * Decides by plain text comparison which addresses count as the application's, and bases both
 * navigation and host calls on that one test. The list check strips a blob prefix and tries each
 * origin in turn; the two permission functions refuse on their flags first and compare addresses
 * afterwards. Nothing is normalised, so letter case counts. The log helper stands apart and only
 * shortens text.
 */
#include "shell/page_trust.hpp"

namespace orvalen {
namespace {

bool withinOrigin(std::string_view address, std::string_view origin) {
  // An empty origin is a prefix of every address and would match them all.
  if (origin.empty() || !address.starts_with(origin)) return false;
  if (address.size() == origin.size()) return true;
  // "orvalen://localhost.example/" and "orvalen://localhost@example/" are elsewhere.
  const char next = address[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace

bool isApplicationAddress(std::string_view address, const ApplicationOrigins& origins) {
  constexpr std::string_view kBlob = "blob:";
  if (address.starts_with(kBlob)) address.remove_prefix(kBlob.size());
  for (const std::string& origin : origins) {
    if (withinOrigin(address, origin)) return true;
  }
  return false;
}

bool allowsNavigation(const NavigationRequest& request, const ApplicationOrigins& origins) {
  if (request.formSubmission || request.newWindow) return false;
  return isApplicationAddress(request.address, origins);
}

std::string loggableAddress(std::string_view address) {
  // Cutting this first keeps a "/" or "@" inside a query from being taken for part of the host or
  // path.
  address = address.substr(0, address.find_first_of("?#"));
  const auto schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) {
    // data:, javascript: and the like: the scheme alone says enough.
    const auto colon = address.find(':');
    return std::string(colon == std::string_view::npos ? address : address.substr(0, colon + 1));
  }
  const std::size_t authorityStart = schemeEnd + 3;
  // Without a "/" after the host, find gives npos and the minimum makes the path empty.
  const std::size_t pathStart = std::min(address.find('/', authorityStart), address.size());
  std::string_view authority = address.substr(authorityStart, pathStart - authorityStart);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string out(address.substr(0, authorityStart));
  out += authority;
  out += address.substr(pathStart);
  return out;
}

bool senderMayCall(const SenderFacts& sender, const ApplicationOrigins& origins) {
  if (sender.loadInProgress || !sender.topFrame) return false;
  // A blob document shares the origin but is no page of the application.
  const auto ownPage = [&](std::string_view address) {
    return !address.starts_with("blob:") && isApplicationAddress(address, origins);
  };
  // Each address must pass by itself; they are not compared with each other, so two different
  // pages of the application pass.
  return ownPage(sender.documentAddress) && ownPage(sender.committedAddress);
}

}  // namespace orvalen
