// A configured policy and an HTML page with nonce placeholders, separated by the first
// NUL byte, through the page-policy builder.
#include <array>
#include <cstdint>
#include <string>

#include "assets/page_policy.hpp"
#include "fuzz_check.hpp"

using orvalen::fuzz::check;

namespace {

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [policy, html] = orvalen::fuzz::cut(orvalen::fuzz::asText(data, size), '\0');
  static constexpr std::array<std::string_view, 1> kGlobal{"'sha256-global'"};
  static constexpr std::array<std::string_view, 2> kPage{"'sha256-page1'", "'sha256-page2'"};
  std::uint64_t issued = 0;
  const orvalen::NonceSource nonces = [&issued] { return ++issued; };

  const std::size_t placeholders = occurrences(html, orvalen::kScriptNoncePlaceholder) +
                                   occurrences(html, orvalen::kStyleNoncePlaceholder);
  const orvalen::ServedPage page =
      orvalen::buildPagePolicy(std::string(html), policy, kGlobal, kPage, nonces).value();

  check(issued == placeholders, "not one nonce per placeholder");
  check(occurrences(page.html, orvalen::kScriptNoncePlaceholder) == 0 &&
            occurrences(page.html, orvalen::kStyleNoncePlaceholder) == 0,
        "a placeholder left in the page");
  for (std::uint64_t n = 1; n <= issued; ++n) {
    check(page.policy.find("'nonce-" + std::to_string(n) + "'") != std::string::npos,
          "a nonce of the page missing from the policy");
  }
  for (std::string_view hash : {kGlobal[0], kPage[0], kPage[1]}) {
    check(page.policy.find(hash) != std::string::npos, "a script hash missing from the policy");
  }

  // The written policy is in its normal form: reading and writing it again, with
  // nothing to add, changes nothing.
  issued = 0;
  const orvalen::ServedPage again =
      orvalen::buildPagePolicy("", page.policy, {}, {}, nonces).value();
  check(again.policy == page.policy, "the written policy is not stable");
  return 0;
}
