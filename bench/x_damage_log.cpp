// Logs every drawing the X server reports anywhere on the screen (Damage on the root
// window, rectangle by rectangle), so that a benchmark can time an input to the
// pixels it changed on the screen itself, after the web process, the window's own
// drawing and the X server. One line per rectangle: the time it was reported
// (CLOCK_REALTIME in microseconds, the clock of the page's Date.now()) and x y w h.
// Prints "ready" once it watches; ends at "end" or the end of standard input.
//   orvalen_x_damage_log   (DISPLAY as usual)
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "x_screen.hpp"

namespace {

std::int64_t realtimeMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

int main() {
  int damageEvent = 0;
  const DisplayHandle display = openDamageDisplay(damageEvent);
  if (!display) return 1;
  const WindowDamage damage(display.get(), DefaultRootWindow(display.get()),
                            XDamageReportRawRectangles);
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
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && standardInputEnds(command)) return 0;
  }
}
