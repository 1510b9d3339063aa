// paint_probe settle <reference> <timeout ms> -- <command...>
// paint_probe match <reference> <timeout ms> -- <command...>
//
// Starts the command and watches the screen inside the window's content area (windows open at
// 0,0 on a bare X server; the margins skip the frame and title bar).
//
// settle: waits until the content has changed from its first flat colour and then stayed the
//   same for two seconds, and writes that settled picture to <reference>. Run once per program
//   on the page to expect, it is what "the page has painted" looks like for that program.
// match: waits for the first picture that matches <reference>: a splash screen, a blank page or
//   a half-laid-out page does not count, only the page itself.
//
// Prints "<ms to the page> <ms to the first change> <child pid>" and leaves the child running;
// "timeout <child pid>" and status 1 when the page never showed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLeft = 20, kTop = 60;
constexpr unsigned kWidth = 1040, kHeight = 640, kStep = 2;
// Per channel, what still counts as the same colour (anti-aliasing and dithering move a little).
constexpr int kTolerance = 24;
// A picture matches when this share of its samples matches: the text of a page is a few per
// cent of its pixels, so a page laid out without its text, or a spinner, stays below it.
constexpr double kMatchingShare = 0.997;
// Settled: no more than a few scattered pixels change (a blinking caret would be one of them).
constexpr double kSettledShare = 0.9995;
constexpr auto kSettledFor = std::chrono::milliseconds(2000);

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The content area, sampled every kStep pixels, as RGB bytes.
using Picture = std::vector<unsigned char>;

std::optional<Picture> grab(Display* display) {
  std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display, DefaultRootWindow(display), kLeft, kTop, kWidth, kHeight, AllPlanes, ZPixmap));
  if (!image) return std::nullopt;
  Picture picture;
  picture.reserve((kWidth / kStep) * (kHeight / kStep) * 3);
  for (unsigned y = 0; y < kHeight; y += kStep) {
    for (unsigned x = 0; x < kWidth; x += kStep) {
      const unsigned long pixel = XGetPixel(image.get(), static_cast<int>(x), static_cast<int>(y));
      for (int shift : {16, 8, 0}) picture.push_back(static_cast<unsigned char>((pixel >> shift) & 0xff));
    }
  }
  return picture;
}

double matching_share(const Picture& a, const Picture& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); i += 3) {
    bool close = true;
    for (std::size_t c = 0; c < 3; ++c) close = close && std::abs(int(a[i + c]) - int(b[i + c])) <= kTolerance;
    same += close;
  }
  return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

// Before its first paint a window is one flat colour (its background, or black while unmapped).
bool is_flat(const Picture& picture) {
  Picture flat(picture.size());
  for (std::size_t i = 0; i < picture.size(); ++i) flat[i] = picture[i % 3];
  return matching_share(picture, flat) > 0.9999;
}

long long ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--" || (std::string(argv[1]) != "settle" && std::string(argv[1]) != "match")) {
    std::fprintf(stderr, "usage: paint_probe settle|match <reference> <timeout ms> -- <command...>\n");
    return 2;
  }
  const bool settle = std::string(argv[1]) == "settle";
  const std::string reference_path = argv[2];
  const auto timeout = std::chrono::milliseconds(std::atoi(argv[3]));
  Picture reference;
  if (!settle) {
    std::ifstream in(reference_path, std::ios::binary);
    reference.assign(std::istreambuf_iterator<char>(in), {});
    if (reference.empty()) {
      std::fprintf(stderr, "paint_probe: no reference picture in %s\n", reference_path.c_str());
      return 2;
    }
  }
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return 2;

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // The child must not hold our stdout: the caller reads it to the end.
    if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    execvp(argv[5], argv + 5);
    _exit(127);
  }

  std::optional<long long> first_change;
  Picture last;
  auto last_changed = start;
  long long last_changed_ms = 0;
  while (Clock::now() - start < timeout) {
    const auto picture = grab(display.get());
    const long long now_ms = ms_since(start);
    if (picture && !first_change && !is_flat(*picture)) first_change = now_ms;
    if (picture && first_change) {
      if (settle) {
        if (matching_share(*picture, last) < kSettledShare) {
          last = *picture;
          last_changed = Clock::now();
          last_changed_ms = now_ms;
        } else if (Clock::now() - last_changed >= kSettledFor) {
          std::ofstream(reference_path, std::ios::binary).write(reinterpret_cast<const char*>(last.data()),
                                                               static_cast<std::streamsize>(last.size()));
          std::printf("%lld %lld %d\n", last_changed_ms, *first_change, child);
          return 0;
        }
      } else if (matching_share(*picture, reference) >= kMatchingShare) {
        std::printf("%lld %lld %d\n", now_ms, *first_change, child);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  std::printf("timeout %d\n", child);
  return 1;
}
