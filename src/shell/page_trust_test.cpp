/*
 * Pins the address rules with tables of literal cases, run through the public functions against
 * one shared origin. Each table pairs an input with its expected answer, and a failing row prints
 * its address or its reason, so a new rule usually needs just a new row. The refused rows are
 * mostly near misses that differ from an accepted one in a single respect.
 */
#include "shell/page_trust.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// Written without a final "/", as the prefix comparison needs: the character after the prefix has
// to be the "/", "?" or "#" itself.
const ApplicationOrigins kOrigins{"orvalen://localhost"};

TEST(PageTrust, KnowsTheApplicationsOwnAddresses) {
  // The accepted rows cover each way an address may go on after the origin: end of text, "/" and
  // "?", plus the blob form. The lookalikes begin with the same 19 characters and fail on the next
  // one: ".", "@" or ":".
  const std::pair<const char*, bool> cases[] = {
      {"orvalen://localhost", true},
      {"orvalen://localhost/", true},
      {"orvalen://localhost/index.html?x=1#top", true},
      {"orvalen://localhost?q", true},
      {"blob:orvalen://localhost/6f1c", true},
      {"orvalen://localhost.example/", false},
      {"orvalen://localhost@example.org/", false},
      {"orvalen://localhost:8080/", false},
      {"orvalen://other/", false},
      {"http://localhost/", false},
      {"blob:https://example.org/6f1c", false},
      {"file:///etc/passwd", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(isApplicationAddress(address, kOrigins), expected) << address;
  }
  // With no origins the loop has nothing to match, so even the usual address is refused.
  EXPECT_FALSE(isApplicationAddress("orvalen://localhost/", {}));
  // An origin may carry a port, which is then simply part of the prefix.
  EXPECT_TRUE(
      isApplicationAddress("http://localhost:3400/src/main.tsx", {"http://localhost:3400"}));
}

TEST(PageTrust, LetsTheMainFrameShowOnlyTheApplication) {
  // The request's braces fill address, formSubmission and newWindow in that order; omitted flags
  // stay false. The last two rows use an address that passes by itself, so only the flag can cause
  // the refusal.
  const struct {
    NavigationRequest request;
    bool allowed;
  } cases[] = {
      {{"orvalen://localhost/404"}, true},
      {{"blob:orvalen://localhost/1"}, true},
      {{"https://example.org/"}, false},
      {{"file:///home/user/notes.txt"}, false},
      {{"data:text/html,<script>1</script>"}, false},
      {{"javascript:alert(1)"}, false},
      {{"orvalen://localhost/", true}, false},         // form submission
      {{"orvalen://localhost/", false, true}, false},  // new window
  };
  for (const auto& [request, allowed] : cases) {
    EXPECT_EQ(allowsNavigation(request, kOrigins), allowed) << request.address;
  }
}

TEST(PageTrust, LogsNoQueryFragmentOrUserInformation) {
  // Rows with "://" keep host, port and path; the two without it shrink to the scheme and its
  // colon. In the javascript row the "?" is cut first, and the colon is still found in what
  // remains.
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.org/a/b?token=s3cret#x", "https://example.org/a/b"},
      {"https://user:pw@example.org:8443/p", "https://example.org:8443/p"},
      {"https://example.org?q=1", "https://example.org"},
      {"http://a@b@example.org/", "http://example.org/"},
      {"data:text/html;base64,PHNjcmlwdD4=", "data:"},
      {"javascript:fetch('x?'+document.cookie)", "javascript:"},
      {"file:///home/user/Geheim.txt", "file:///home/user/Geheim.txt"},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(loggableAddress(address), expected) << address;
  }
}

TEST(PageTrust, AnswersOnlyTheCommittedTopDocumentOfTheApplication) {
  // The sender's fields are the document address, the top frame flag, the committed address and
  // the loading flag. Each refused row up to the blob one departs from the first in one fact,
  // except that the blob row changes both addresses together.
  const struct {
    SenderFacts sender;
    bool allowed;
    const char* why;
  } cases[] = {
      {{"orvalen://localhost/", true, "orvalen://localhost/", false}, true, "own page"},
      {{"orvalen://localhost/", false, "orvalen://localhost/", false}, false, "a frame"},
      {{"orvalen://localhost/", true, "orvalen://localhost/", true}, false, "load in progress"},
      {{"http://127.0.0.1:9/", true, "orvalen://localhost/", false},
       false,
       "a foreign document still sending after the view moved on"},
      {{"orvalen://localhost/", true, "http://127.0.0.1:9/", false},
       false,
       "the view shows a foreign document"},
      {{"blob:orvalen://localhost/1", true, "blob:orvalen://localhost/1", false},
       false,
       "a blob document"},
      {{"", true, "", false}, false, "nothing committed yet"},
  };
  for (const auto& [sender, allowed, why] : cases) {
    EXPECT_EQ(senderMayCall(sender, kOrigins), allowed) << why;
  }
}

}  // namespace
}  // namespace orvalen
