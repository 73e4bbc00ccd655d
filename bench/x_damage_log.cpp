// Logs every drawing the X server reports anywhere on the screen (Damage on the root
// window, rectangle by rectangle), so that a benchmark can time an input to the
// pixels it changed on the screen itself, after the web process, the window's own
// drawing and the X server. One line per rectangle: the time it was reported
// (CLOCK_REALTIME in microseconds, the clock of the page's Date.now()) and x y w h.
// Prints "ready" once it watches; ends at "end" or the end of standard input.
//   orvalen_x_damage_log   (DISPLAY as usual)
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

std::int64_t realtimeMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Reports each drawing's rectangles for as long as it lives, with no re-arming.
class RawDamage {
 public:
  RawDamage(Display* display, Window window)
      : display_(display), damage_(XDamageCreate(display, window, XDamageReportRawRectangles)) {}
  RawDamage(const RawDamage&) = delete;
  RawDamage& operator=(const RawDamage&) = delete;
  ~RawDamage() { XDamageDestroy(display_, damage_); }

 private:
  Display* display_;
  Damage damage_;
};

}  // namespace

int main() {
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (XDamageQueryExtension(display.get(), &damageEvent, &damageError) == False) {
    std::fprintf(stderr, "the X server lacks DAMAGE\n");
    return 1;
  }
  const RawDamage damage(display.get(), DefaultRootWindow(display.get()));
  XSync(display.get(), False);
  std::printf("ready\n");
  std::fflush(stdout);

  pollfd watched[2] = {{ConnectionNumber(display.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  std::string command;
  for (;;) {
    bool logged = false;
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type != damageEvent + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      std::printf("%lld %d %d %u %u\n", static_cast<long long>(realtimeMicroseconds()),
                  notify.area.x, notify.area.y, notify.area.width, notify.area.height);
      logged = true;
    }
    if (logged) std::fflush(stdout);
    if (poll(watched, 2, -1) < 0) return 1;
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[64];
      const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (read <= 0) return 0;
      command.append(buffer, static_cast<std::size_t>(read));
      if (command.find("end") != std::string::npos) return 0;
    }
  }
}
