// orvalen-window-picture WINDOW-ID
//
// Writes what the X server shows of the window to standard output as a binary
// PPM (P6). The tests read the screen this way rather than through the web view's
// automation, whose screenshots only work while the view draws with OpenGL.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The 8-bit value of one colour channel of a pixel, whatever the mask's width.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) ++shift;
  const unsigned long most = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255UL / most);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvalen-window-picture WINDOW-ID\n");
    return 2;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "orvalen-window-picture: cannot open the display\n");
    return 1;
  }
  const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    std::fprintf(stderr, "orvalen-window-picture: window %s is not shown\n", argv[1]);
    return 1;
  }
  const std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
  if (!image) {
    std::fprintf(stderr, "orvalen-window-picture: cannot read window %s\n", argv[1]);
    return 1;
  }
  const Visual* visual = attributes.visual;
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(attributes.width) * attributes.height * 3);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      rgb.push_back(static_cast<unsigned char>(channel(pixel, visual->red_mask)));
      rgb.push_back(static_cast<unsigned char>(channel(pixel, visual->green_mask)));
      rgb.push_back(static_cast<unsigned char>(channel(pixel, visual->blue_mask)));
    }
  }
  const std::string header = "P6\n" + std::to_string(attributes.width) + " " +
                             std::to_string(attributes.height) + "\n255\n";
  if (std::fwrite(header.data(), 1, header.size(), stdout) != header.size() ||
      std::fwrite(rgb.data(), 1, rgb.size(), stdout) != rgb.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvalen-window-picture: cannot write the picture\n");
    return 1;
  }
  return 0;
}
