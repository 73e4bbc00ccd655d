// Watches the X screen for the start-up benchmark: every time the X server reports
// drawing (Damage on the root window, which covers every window below it), takes
// the screen and keeps it if it changed. "end" on standard input takes one last
// picture as the settled screen and prints, for every kept picture, its time
// (CLOCK_MONOTONIC in nanoseconds, the clock of Node's process.hrtime) and how many
// pixels still differ from the settled screen. Prints "ready" once it watches.
//   orvalen_screen_paint_watch   (DISPLAY as usual)
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "x_screen.hpp"

namespace {

// More pictures than any start-up draws distinct screens; past it, only the last
// one is replaced, which still keeps the settled screen right.
constexpr std::size_t kMostPictures = 400;

std::int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Picture {
  std::int64_t takenAt;
  std::vector<std::uint32_t> pixels;
};

// The screen read through shared memory, so that a picture costs one copy.
class ScreenReader {
 public:
  explicit ScreenReader(Display* display) : display_(display) {
    const int screen = DefaultScreen(display);
    root_ = RootWindow(display, screen);
    width_ = DisplayWidth(display, screen);
    height_ = DisplayHeight(display, screen);
    image_ =
        XShmCreateImage(display, DefaultVisual(display, screen),
                        static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                        &segment_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height_,
                            IPC_CREAT | 0600);
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XShmAttach(display, &segment_);
    // Marked for removal now; it goes when both sides have detached.
    XSync(display, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  ~ScreenReader() {
    XShmDetach(display_, &segment_);
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
  }

  [[nodiscard]] Window root() const { return root_; }

  [[nodiscard]] std::vector<std::uint32_t> take() {
    XShmGetImage(display_, root_, image_, 0, 0, AllPlanes);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width_,
                  image_->data + static_cast<std::size_t>(y) * image_->bytes_per_line,
                  static_cast<std::size_t>(width_) * 4);
    }
    return pixels;
  }

 private:
  Display* display_;
  Window root_{};
  int width_{};
  int height_{};
  XShmSegmentInfo segment_{};
  XImage* image_{};
};

std::size_t differingPixels(const std::vector<std::uint32_t>& a,
                            const std::vector<std::uint32_t>& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += ((a[i] ^ b[i]) & 0xffffffU) != 0 ? 1 : 0;
  return count;
}

}  // namespace

int main() {
  int damageEvent = 0;
  const DisplayHandle display = openDamageDisplay(damageEvent);
  if (!display) return 1;
  if (XShmQueryExtension(display.get()) == False) {
    std::fprintf(stderr, "the X server lacks MIT-SHM\n");
    return 1;
  }
  ScreenReader screen(display.get());
  WindowDamage damage(display.get(), screen.root(), XDamageReportNonEmpty);

  std::vector<Picture> pictures;
  pictures.push_back({monotonicNanoseconds(), screen.take()});
  std::printf("ready\n");
  std::fflush(stdout);

  const auto keepIfChanged = [&]() {
    Picture picture{monotonicNanoseconds(), screen.take()};
    if (picture.pixels == pictures.back().pixels) return;
    if (pictures.size() == kMostPictures) pictures.pop_back();
    pictures.push_back(std::move(picture));
  };

  pollfd watched[2] = {{ConnectionNumber(display.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  std::string command;
  XSync(display.get(), False);
  for (;;) {
    bool damaged = false;
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      damaged = damaged || event.type == damageEvent + XDamageNotify;
    }
    if (damaged) {
      // Re-armed before the picture, so that drawing during the copy is reported again.
      damage.rearm();
      XSync(display.get(), False);
      keepIfChanged();
      continue;
    }
    if (poll(watched, 2, -1) < 0) return 1;
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && standardInputEnds(command)) break;
  }

  const std::vector<std::uint32_t> settled = screen.take();
  for (const Picture& picture : pictures) {
    std::printf("%lld %zu\n", static_cast<long long>(picture.takenAt),
                differingPixels(picture.pixels, settled));
  }
  std::fflush(stdout);
  return 0;
}
