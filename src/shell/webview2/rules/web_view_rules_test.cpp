/*
 * Checks the web view rules with plain values, without a window or a web view. Most tests walk a
 * table whose rows hold an input and the expected answer, and print the input on failure so that
 * the row can be found. The MainFrameState test is instead one sequence in which each step builds
 * on the state the previous one left, so its order matters. Downloads are checked against a
 * made-up set of taken names, not the disk.
 */
#include "shell/webview2/rules/web_view_rules.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvalen {
namespace {

// The application's origin for the tests that take ApplicationOrigins; the request path test
// passes the same origin as a bare string.
const ApplicationOrigins kOrigins{"orvalen://localhost"};

// "localhost.example" and "localhost@evil" both begin with the whole origin, so a prefix test
// alone would accept them. They fail on the next character, which is neither '/', '?' nor '#'. The
// "a%20b" row pins that the path is returned undecoded.
TEST(WebView2Rules, TakesThePathOfTheApplicationsRequestsOnly) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"orvalen://localhost/index.html", "/index.html"},
      {"orvalen://localhost/assets/app.js?v=3#x", "/assets/app.js"},
      {"orvalen://localhost", "/"},
      {"orvalen://localhost?x", "/"},
      {"orvalen://localhost/a%20b", "/a%20b"},
      {"orvalen://localhost.example/index.html", std::nullopt},
      {"orvalen://localhost@evil/index.html", std::nullopt},
      {"orvalen://other/index.html", std::nullopt},
      {"https://localhost/index.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(applicationRequestPath(address, "orvalen://localhost"), expected) << address;
  }
  EXPECT_EQ(applicationRequestPath("orvalen://localhost/", ""), std::nullopt);
}

TEST(WebView2Rules, AnswersWithTypeAndPolicyOrNotFoundOrWhyNot) {
  const auto page =
      answerWebResource(ResolvedAsset{"<html></html>", "text/html", "default-src 'self'"});
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  // CRLF stands between the headers only; there is none after the last.
  EXPECT_EQ(page.headers, "Content-Type: text/html\r\nContent-Security-Policy: default-src 'self'");
  EXPECT_EQ(page.body, "<html></html>");

  // Without a policy the header is left out altogether, not sent with an empty value.
  const auto script = answerWebResource(ResolvedAsset{"1;", "text/javascript", std::nullopt});
  EXPECT_EQ(script.headers, "Content-Type: text/javascript");

  // A line break in a value would start a header of its own.
  const auto broken =
      answerWebResource(ResolvedAsset{"", "text/html", "default-src 'self'\r\nSet-Cookie: a=b"});
  // Both break characters vanish without a space in their place, so "Set-Cookie" ends up inside
  // the policy's value.
  EXPECT_EQ(
      broken.headers,
      "Content-Type: text/html\r\nContent-Security-Policy: default-src 'self'Set-Cookie: a=b");

  const auto missing = answerWebResource(Failure{ErrorKind::NotFound, "nicht gefunden: /x"});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.reason, "Not Found");
  EXPECT_EQ(missing.headers, "Content-Type: text/plain; charset=utf-8");
  // The failure's own text names the path "/x"; the body must not repeat it.
  EXPECT_EQ(missing.body, "nicht gefunden");

  // A page that could not be given its nonces is not served, and says why.
  const auto unready = answerWebResource(Failure{ErrorKind::Unavailable, "keine Zufallszahlen"});
  // Any kind other than NotFound takes this branch.
  EXPECT_EQ(unready.status, 500);
  EXPECT_EQ(unready.reason, "Internal Server Error");
  EXPECT_EQ(unready.headers, "Content-Type: text/plain; charset=utf-8");
  EXPECT_EQ(unready.body, "keine Zufallszahlen");
}

TEST(WebView2Rules, KeepsTheWindowOnTheApplicationAndSendsWebLinksOut) {
  using enum NavigationVerdict;
  const struct {
    NavigationFacts facts;
    bool enforce;
    NavigationVerdict verdict;
  } cases[] = {
      {{{"orvalen://localhost/index.html"}}, true, allow},
      {{{"orvalen://localhost/index.html"}, false}, true, allow},
      {{{"https://example.org/"}, true, true}, true, openExternally},
      {{{"http://example.org/a"}, true, true}, true, openExternally},
      {{{"https://example.org/", false, true}}, true, openExternally},
      // Not the user's doing: a page that redirects itself stays where it is.
      {{{"https://example.org/"}, true, false}, true, refuse},
      {{{"https://example.org/"}, false, true}, true, refuse},
      {{{"https://example.org/", true}, true, true}, true, refuse},
      {{{"orvalen://localhost/", true}}, true, refuse},
      {{{"orvalen://localhost/", false, true}}, true, refuse},
      {{{"file:///C:/Windows/win.ini"}, true, true}, true, refuse},
      {{{"javascript:alert(1)", false, true}}, true, refuse},
      {{{"mailto:a@example.org"}, true, true}, true, refuse},
      // A link the user followed that a server redirects: the new address is refused,
      // not handed to the browser, and never shown.
      {{{"https://example.org/"}, true, true, true}, true, refuse},
      {{{"orvalen://localhost/index.html"}, true, true, true}, true, allow},
      // A child frame never goes out, nor shows anything but the application's pages.
      {{{"https://example.org/"}, false, true}, true, refuse},
      {{{"about:blank"}, false, false}, true, refuse},
      {{{"orvalen://localhost/index.html"}, false, false}, true, allow},
      // The test variant's foreign pages: any navigation, still no new windows.
      {{{"https://example.org/"}, true, false}, false, allow},
      {{{"file:///tmp/x.html"}, false, false}, false, allow},
      {{{"https://example.org/", false, true}}, false, openExternally},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decideNavigation(c.facts, kOrigins, c.enforce), c.verdict)
        << c.facts.request.address << " main=" << c.facts.mainFrame
        << " user=" << c.facts.userInitiated << " newWindow=" << c.facts.request.newWindow
        << " redirected=" << c.facts.redirected;
  }
}

TEST(WebView2Rules, ReturnsToTheApplicationFromADocumentItCouldNotRefuse) {
  // Success here means that the foreign document really was shown, so the window has to go back.
  EXPECT_TRUE(returnsToApplication("about:blank", true, kOrigins, true));
  EXPECT_TRUE(returnsToApplication("blob:https://example.org/1", true, kOrigins, true));
  EXPECT_FALSE(returnsToApplication("orvalen://localhost/index.html", true, kOrigins, true));
  // A blob made by the application counts as its own document here, although it gets no network
  // permission and may not call the host.
  EXPECT_FALSE(returnsToApplication("blob:orvalen://localhost/1", true, kOrigins, true));
  // An error page comes back at once when the start page itself fails: no loop.
  EXPECT_FALSE(returnsToApplication("about:blank", false, kOrigins, true));
  // With enforcement off a foreign page may stay.
  EXPECT_FALSE(returnsToApplication("https://example.org/", true, kOrigins, false));
}

// The kind and the origin must both qualify: the application itself is denied `other`, and a
// foreign origin is denied the network kinds. A path after the origin does no harm.
TEST(WebView2Rules, GrantsNetworkAccessToTheApplicationAlone) {
  using enum PermissionKind;
  const struct {
    const char* origin;
    PermissionKind kind;
    bool granted;
  } cases[] = {
      {"orvalen://localhost", loopbackNetwork, true},
      {"orvalen://localhost/", localNetwork, true},
      {"orvalen://localhost/index.html", loopbackNetwork, true},
      {"orvalen://localhost", other, false},
      {"https://example.org", loopbackNetwork, false},
      {"orvalen://localhost.example", loopbackNetwork, false},
      {"blob:orvalen://localhost/1", loopbackNetwork, false},
      {"about:blank", localNetwork, false},
      {"", loopbackNetwork, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grantsPermission(c.origin, c.kind, kOrigins), c.granted)
        << c.origin << " kind " << static_cast<int>(c.kind);
  }
}

TEST(WebView2Rules, TrustsOnlyTheCommittedApplicationDocument) {
  MainFrameState state;
  // Reads the state anew at each call, so the same source can give different answers as the steps
  // go on.
  const auto mayCall = [&](std::string_view source) {
    return senderMayCall(state.sender(source), kOrigins);
  };
  // A new state counts as loading and has no committed address, so nobody may call yet.
  EXPECT_FALSE(mayCall("orvalen://localhost/index.html")) << "before the first document";

  state.navigationStarting();
  state.contentLoading("orvalen://localhost/index.html", false);
  // Calls are allowed from the first content on, before navigationCompleted arrives.
  EXPECT_TRUE(mayCall("orvalen://localhost/index.html"));
  EXPECT_FALSE(mayCall("https://example.org/")) << "a source of elsewhere";
  EXPECT_FALSE(mayCall("blob:orvalen://localhost/1")) << "a blob document";

  state.navigationStarting();
  // The old address is still committed here; the loading flag alone blocks the call.
  EXPECT_FALSE(mayCall("orvalen://localhost/index.html")) << "while the next document loads";
  state.navigationCompleted(false, true);
  EXPECT_TRUE(mayCall("orvalen://localhost/index.html")) << "a refused navigation keeps it";

  state.navigationStarting();
  state.contentLoading("orvalen://localhost/missing", true);
  // The source is under the application's origin, so only the emptied committed address turns it
  // away.
  EXPECT_FALSE(mayCall("orvalen://localhost/missing")) << "an error page";
  state.navigationCompleted(false, false);
  EXPECT_FALSE(mayCall("orvalen://localhost/missing"));

  state.navigationStarting();
  state.contentLoading("orvalen://localhost/index.html", false);
  state.navigationCompleted(true, false);
  // The source has a fragment that the committed address lacks; the two need not be identical.
  EXPECT_TRUE(mayCall("orvalen://localhost/index.html#/settings"));

  state.navigationStarting();
  state.navigationCompleted(false, false);
  // contentLoading was not called this time, so navigationCompleted itself has to clear the old
  // address.
  EXPECT_FALSE(mayCall("orvalen://localhost/index.html")) << "a failure before any content";
}

TEST(WebView2Rules, SavesApplicationDownloadsUnderAFreeName) {
  const std::filesystem::path folder = "Downloads";
  // With the plain name and "(1)" both taken, "export.csv" has to become "export (2).csv".
  const std::set<std::filesystem::path> taken{folder / "export.csv", folder / "export (1).csv"};
  const auto exists = [&](const std::filesystem::path& p) { return taken.contains(p); };
  // Only the last part of a suggestion survives, so "..\\..\\Windows\\evil.dll" lands as
  // "evil.dll" inside the folder, and an empty one becomes "download". A foreign source gives no
  // target whatever its name, also when it is wrapped in a blob address.
  const struct {
    const char* source;
    const char* suggested;
    std::optional<std::filesystem::path> target;
  } cases[] = {
      {"orvalen://localhost/x", "C:\\Users\\a\\Downloads\\report.pdf", folder / "report.pdf"},
      {"blob:orvalen://localhost/5e2a", "export.csv", folder / "export (2).csv"},
      {"orvalen://localhost/x", "..\\..\\Windows\\evil.dll", folder / "evil.dll"},
      {"orvalen://localhost/x", "a/b/c.txt", folder / "c.txt"},
      {"orvalen://localhost/x", "", folder / "download"},
      {"https://example.org/file.exe", "file.exe", std::nullopt},
      {"blob:https://example.org/1", "file.exe", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(downloadDestination(c.source, c.suggested, kOrigins, folder, exists), c.target)
        << c.source << " " << c.suggested;
  }
}

TEST(WebView2Rules, ReadsHexColours) {
  // "0b1320" and "#0b132" fail on length, as does the eight-character row. "#0g1320" has the right
  // length and start and fails only at the digit 'g'.
  const std::pair<const char*, std::optional<Colour>> cases[] = {
      {"#0b1320", Colour{0x0b, 0x13, 0x20}},
      {"#FFffFF", Colour{255, 255, 255}},
      {"#000000", Colour{0, 0, 0}},
      {"0b1320", std::nullopt},
      {"#0b132", std::nullopt},
      {"#0b13200", std::nullopt},
      {"#0g1320", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseHexColour(text), expected) << text;
}

TEST(WebView2Rules, CentresTheWindowInTheWorkArea) {
  // In the second row the work area starts at 1920, 40, as on a second display: left is 1920 +
  // (2560 - 1280) / 2 = 2560 and top is 40 + (1400 - 820) / 2 = 330. In the last row the minimum
  // of 940 exceeds the width of 800, and the offset of -70 is raised to 0 so that the corner stays
  // inside.
  const struct {
    WindowBounds workArea;
    int width, height;
    WindowBounds expected;
  } cases[] = {
      {{0, 0, 1920, 1040}, 1280, 820, {320, 110, 1280, 820}},
      {{1920, 40, 2560, 1400}, 1280, 820, {2560, 330, 1280, 820}},
      // Smaller than the wish: the work area, but never below the minimum.
      {{0, 0, 1024, 700}, 1280, 820, {0, 0, 1024, 700}},
      {{0, 0, 800, 600}, 1280, 820, {0, 0, 940, 640}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredBounds(c.workArea, c.width, c.height, 940, 640), c.expected)
        << c.workArea.width << "x" << c.workArea.height;
  }
}

TEST(WebView2Rules, ScalesSizesToTheDisplay) {
  // 641 at 144 dpi is exactly 961.5 and pins that halves round up to 962; -3 at 120 is -3.75 and
  // pins that negative lengths round away from zero to -4. A dpi of 0 leaves 1280 unchanged, and
  // 72 covers a display below the base of 96.
  const struct {
    int length;
    unsigned dpi;
    int expected;
  } cases[] = {
      {1280, 96, 1280},  {820, 96, 820},  {1280, 120, 1600}, {820, 120, 1025},
      {1280, 144, 1920}, {641, 144, 962}, {940, 192, 1880},  {1280, 0, 1280},
      {3, 120, 4},       {-3, 120, -4},   {1, 72, 1},        {0, 288, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scaledForDpi(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi;
  }
}

}  // namespace
}  // namespace orvalen
