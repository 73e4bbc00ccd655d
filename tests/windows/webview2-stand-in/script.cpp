/*
 * Reads the steps of one run from the script file and plays them against the web view from the
 * message loop. runScript posts the first step; step() splits its line into a verb and the rest,
 * calls the matching method of the view or controller and posts the next index, which alone holds
 * the position in the script. The window is closed when the steps run out, on "close", when a wait
 * times out, and on an unknown verb or a missing view or controller.
 */
#include "script.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "browser.hpp"
#include "event_args.hpp"

namespace stand_in {
namespace {

// Limit for one "wait" step, not for the whole script.
constexpr std::chrono::seconds kLongestWait{60};

// Cuts at the first space: "navigate a b" gives "navigate" and "a b"; text without a space comes
// back whole with an empty second part.
std::pair<std::string, std::string> split(const std::string& text) {
  const auto space = text.find(' ');
  if (space == std::string::npos) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
}

// Words separated by spaces.
std::vector<std::wstring> words(const std::string& text) {
  std::vector<std::wstring> out;
  std::string rest = text;
  while (!rest.empty()) {
    auto [word, after] = split(rest);
    // A leading space, or two in a row, gives an empty word, which is skipped.
    if (!word.empty()) out.push_back(widen(word));
    rest = after;
  }
  return out;
}

// The resource contexts by the names the script gives them.
COREWEBVIEW2_WEB_RESOURCE_CONTEXT context(const std::string& name) {
  static const std::pair<const char*, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> names[] = {
      {"document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
      {"image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"font", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT},
      {"script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
      {"fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
      {"xhr", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST},
      {"manifest", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST},
  };
  for (const auto& [known, value] : names) {
    if (name == known) return value;
  }
  // A name outside the table falls back to OTHER without a line in the log.
  return COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER;
}

COREWEBVIEW2_PERMISSION_KIND permissionKind(const std::string& name) {
  if (name == "loopback-network") {
    return static_cast<COREWEBVIEW2_PERMISSION_KIND>(kPermissionLoopbackNetwork);
  }
  if (name == "local-network") {
    return static_cast<COREWEBVIEW2_PERMISSION_KIND>(kPermissionLocalNetwork);
  }
  if (name == "camera") return COREWEBVIEW2_PERMISSION_KIND_CAMERA;
  if (name == "notifications") return COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS;
  return COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
}

void closeWindow(Runtime& runtime) {
  runtime.recorder.line("closing");
  if (runtime.parent != nullptr) PostMessageW(runtime.parent, WM_CLOSE, 0, 0);
}

void step(Runtime& runtime, std::size_t index);

void next(Runtime& runtime, std::size_t index) {
  runtime.dispatcher.post([&runtime, index] { step(runtime, index); });
}

// One step, then the next from the message loop, so that whatever the program posted
// meanwhile runs first.
void step(Runtime& runtime, std::size_t index) {
  // Also the way out for an empty script, whose index 0 is already past the end.
  if (index >= runtime.script.size()) return closeWindow(runtime);
  const auto [verb, rest] = split(runtime.script[index]);
  WebView* view = runtime.view;
  if (verb == "wait") {
    // The callbacks run after this step has returned, so they hold their own copies of the text
    // and the index.
    const std::string text = rest;
    // seen() searches this run's earlier lines too, so a wait for something already logged is met.
    // The callback itself moves on to the next step, hence the return that skips next() at the
    // end.
    runtime.dispatcher.when([&runtime, text] { return runtime.recorder.seen(text); },
                            [&runtime, index] { step(runtime, index + 1); },
                            [&runtime, text] {
                              runtime.recorder.line("timeout waiting for " + text);
                              closeWindow(runtime);
                            },
                            kLongestWait);
    return;
  }
  if (verb == "close") return closeWindow(runtime);
  // "wait" and "close" are handled above because they need no view; the verbs below are refused
  // without one, even "note".
  if (view == nullptr) {
    runtime.recorder.line("no web view for " + verb);
    return closeWindow(runtime);
  }
  // A navigation goes to its first address; each further one is a redirect of it.
  if (verb == "navigate") {
    view->beginNavigation(words(rest), true);
    view->finishNavigation();
  } else if (verb == "load") {
    // What a script of the page starts (location.href = ...), not the user.
    view->beginNavigation(words(rest), false);
    view->finishNavigation();
  } else if (verb == "begin-navigation") {
    // The two halves of "navigate" as separate steps, so that a script can act between the start
    // and the finish.
    view->beginNavigation(words(rest), true);
  } else if (verb == "finish-navigation") {
    view->finishNavigation();
  } else if (verb == "request") {
    const auto [kind, uri] = split(rest);
    view->request(widen(uri), context(kind));
  } else if (verb == "permission") {
    // The origin comes first here, whereas "request" puts its kind first.
    const auto [origin, kind] = split(rest);
    view->askPermission(widen(origin), permissionKind(kind));
  } else if (verb == "frame-create") {
    view->createFrame(widen(rest));
  } else if (verb == "frame-navigate") {
    const auto [name, uri] = split(rest);
    view->navigateFrame(widen(name), widen(uri));
  } else if (verb == "frame-post") {
    const auto [name, text] = split(rest);
    view->postFromFrame(widen(name), widen(text));
  } else if (verb == "post") {
    const auto [source, text] = split(rest);
    view->postMessage(widen(source), widen(text));
  } else if (verb == "new-window") {
    view->newWindow(widen(rest));
  } else if (verb == "download") {
    const auto [uri, name] = split(rest);
    view->download(widen(uri), widen(name));
  } else if (verb == "zoom") {
    if (runtime.controller == nullptr) {
      runtime.recorder.line("no controller for zoom");
      return closeWindow(runtime);
    }
    // The rest must begin with a number, as std::stod throws otherwise.
    runtime.controller->zoomByUser(std::stod(rest));
  } else if (verb == "note") {
    runtime.recorder.line("note " + rest);
  } else {
    runtime.recorder.line("unknown step " + verb);
    return closeWindow(runtime);
  }
  next(runtime, index + 1);
}

}  // namespace

// Run 0 takes the lines before the first marker. A missing file, or a run beyond the last section,
// gives no steps, and the script then just closes the window.
std::vector<std::string> scriptForRun(const std::wstring& path, int run) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::vector<std::string> steps;
  int section = 0;
  for (std::string line; std::getline(file, line);) {
    // The file is read in binary mode, so a CRLF ending leaves a "\r" that would keep the marker
    // below from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "--- next start") {
      ++section;
    } else if (section == run && !line.empty() && line.front() != '#') {
      steps.push_back(std::move(line));
    }
  }
  return steps;
}

void runScript(Runtime& runtime) {
  runtime.recorder.line("script-start steps=" + std::to_string(runtime.script.size()));
  next(runtime, 0);
}

}  // namespace stand_in
