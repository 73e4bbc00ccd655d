#include "script.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "browser.hpp"

namespace stand_in {
namespace {

constexpr std::chrono::seconds kLongestWait{60};

std::pair<std::string, std::string> split(const std::string& text) {
  const auto space = text.find(' ');
  if (space == std::string::npos) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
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
  if (index >= runtime.script.size()) return closeWindow(runtime);
  const auto [verb, rest] = split(runtime.script[index]);
  WebView* view = runtime.view;
  if (verb == "wait") {
    const std::string text = rest;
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
  if (view == nullptr) {
    runtime.recorder.line("no web view for " + verb);
    return closeWindow(runtime);
  }
  if (verb == "navigate") {
    view->beginNavigation(widen(rest), true);
    view->finishNavigation();
  } else if (verb == "load") {
    // What a script of the page starts (location.href = ...), not the user.
    view->beginNavigation(widen(rest), false);
    view->finishNavigation();
  } else if (verb == "begin-navigation") {
    view->beginNavigation(widen(rest), true);
  } else if (verb == "finish-navigation") {
    view->finishNavigation();
  } else if (verb == "request") {
    view->request(widen(rest));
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

std::vector<std::string> scriptForRun(const std::wstring& path, int run) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::vector<std::string> steps;
  int section = 0;
  for (std::string line; std::getline(file, line);) {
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
