/*
 * Waits through the dispatcher until a visible dialog of this process turns up, logs its title and
 * message and posts it an OK. If none shows within the limit, a line in the log says so instead.
 * The window searches run as callbacks of the Win32 enumerations, which get their state through
 * the LPARAM.
 */
#include "message_box.hpp"

#include <windows.h>

#include <chrono>
#include <cwchar>
#include <string>

#include "browser.hpp"

namespace stand_in {
namespace {

constexpr std::chrono::seconds kLongestWait{60};

bool hasClass(HWND window, const wchar_t* name) {
  wchar_t found[32]{};
  return GetClassNameW(window, found, 32) > 0 && std::wcscmp(found, name) == 0;
}

std::wstring textOf(HWND window) {
  // One character more than the length leaves room for the terminating null, which the resize to
  // the copied count then drops.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), text.size())));
  return text;
}

// A message box of this process on the screen, if there is one.
HWND shownMessageBox() {
  struct Search {
    DWORD process;
    HWND found;
  } search{GetCurrentProcessId(), nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != wanted.process || !hasClass(window, L"#32770") || !IsWindowVisible(window))
          return TRUE;
        wanted.found = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The box's message: the text of its static controls (the icon's is empty), with its
// line breaks written as "\n" to keep it on one line of the log.
std::string messageOf(HWND box) {
  std::wstring message;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        auto& text = *reinterpret_cast<std::wstring*>(data);
        if (!hasClass(child, L"Static")) return TRUE;
        const std::wstring own = textOf(child);
        // An empty icon text followed by "Disk full" gives just "Disk full"; a further text would
        // be added after a space.
        if (!own.empty()) text += (text.empty() ? L"" : L" ") + own;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&message));
  std::string line;
  for (const char c : narrow(message)) {
    if (c == '\r') continue;
    line += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return line;
}

}  // namespace

void answerMessageBox(Runtime& runtime) {
  runtime.dispatcher.when([] { return shownMessageBox() != nullptr; },
                          [&runtime] {
                            const HWND box = shownMessageBox();
                            // The box may have closed between the check and this call.
                            if (box == nullptr) return;
                            runtime.recorder.line("message-box class=#32770 title=" +
                                                  narrow(textOf(box)) + " text=" + messageOf(box));
                            // Posted, not sent, so this callback does not wait for the box to
                            // handle it; the log line is already written by then.
                            PostMessageW(box, WM_COMMAND, IDOK, 0);
                          },
                          [&runtime] { runtime.recorder.line("message-box none"); }, kLongestWait);
}

}  // namespace stand_in
