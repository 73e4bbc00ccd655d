// What the benchmarks' X clients share: the display with its DAMAGE extension,
// Damage on a window for as long as it lives, and the "end" they are stopped with.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// DISPLAY opened, with the event number of Damage reports; null, said on standard
// error, when it cannot be opened or lacks DAMAGE.
inline DisplayHandle openDamageDisplay(int& damageEvent) {
  DisplayHandle display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return nullptr;
  }
  int damageError = 0;
  if (XDamageQueryExtension(display.get(), &damageEvent, &damageError) == False) {
    std::fprintf(stderr, "the X server lacks DAMAGE\n");
    return nullptr;
  }
  return display;
}

// Reports of drawing on a window (the root window covers every window below it).
class WindowDamage {
 public:
  WindowDamage(Display* display, Window window, int level)
      : display_(display), damage_(XDamageCreate(display, window, level)) {}
  WindowDamage(const WindowDamage&) = delete;
  WindowDamage& operator=(const WindowDamage&) = delete;
  ~WindowDamage() { XDamageDestroy(display_, damage_); }

  // Re-arms a non-empty report: the next drawing sends one more event.
  void rearm() { XDamageSubtract(display_, damage_, None, None); }

 private:
  Display* display_;
  Damage damage_;
};

// Reads what standard input holds once poll() said so; true once it said "end" or ended.
inline bool standardInputEnds(std::string& received) {
  char buffer[64];
  const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (read <= 0) return true;
  received.append(buffer, static_cast<std::size_t>(read));
  return received.find("end") != std::string::npos;
}
