// paint_probe <timeout ms> -- <command...>
// Starts the command and watches the screen until the page has painted something inside the
// window's content area (windows open at 0,0 on a bare X server; the margins skip the frame
// and title bar).
// Prints "<milliseconds from start to paint> <child pid>" and leaves the child running.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

bool entry_page_painted(Display* display) {
  constexpr int kLeft = 20, kTop = 60;
  constexpr unsigned kWidth = 1040, kHeight = 640;
  std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display, DefaultRootWindow(display), kLeft, kTop, kWidth, kHeight, AllPlanes, ZPixmap));
  if (!image) return false;
  // Before its first paint a window is one flat colour (its background, or black while
  // unmapped); the first paint puts some text or shapes on it.
  const unsigned long flat = XGetPixel(image.get(), 0, 0);
  auto channel = [](unsigned long pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); };
  unsigned different = 0;
  for (unsigned y = 0; y < kHeight; y += 2) {
    for (unsigned x = 0; x < kWidth; x += 2) {
      const unsigned long pixel = XGetPixel(image.get(), static_cast<int>(x), static_cast<int>(y));
      for (int shift : {0, 8, 16}) {
        if (std::abs(channel(pixel, shift) - channel(flat, shift)) > 40) {
          ++different;
          break;
        }
      }
    }
  }
  return different > 20;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: paint_probe <timeout ms> -- <command...>\n");
    return 2;
  }
  const auto timeout = std::chrono::milliseconds(std::atoi(argv[1]));
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return 2;

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // The child must not hold our stdout: the caller reads it to the end.
    if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  while (std::chrono::steady_clock::now() - start < timeout) {
    if (entry_page_painted(display.get())) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      std::printf("%lld %d\n", static_cast<long long>(elapsed.count()), child);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("timeout %d\n", child);
  return 1;
}
