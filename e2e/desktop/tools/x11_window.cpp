// x11_window close <title>   sends WM_DELETE_WINDOW, as a window manager's close button does
// x11_window state <title>   prints {"mapped":bool,"x":..,"y":..,"width":..,"height":..,"wmClass":".."}
// x11_window type <title> <text>  focuses the window and types the text as key presses (XTest):
//                            Ctrl+A first, then [a-z0-9/._-] and "\n" for Return; a dialog's
//                            field is filled the way a user does it
// x11_window shortcut <title> <letter>  focuses the window and presses Ctrl+<letter> (a-z)
// x11_window frames <title> <ms>  grabs what the window shows every few milliseconds for <ms>;
//                            prints "watching" once the first picture is in, then one line
//                            {"frames":n,"flat":n,"brand":n,"leastLikeLast":share}: how many
//                            pictures were one flat colour (a blank window), how many mostly the
//                            brand colour (the window's own background, a splash), and how much
//                            of the least similar picture matched the last one

// Exit status 3 when no top-level window has that title.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Xlib allocates the name, so it is copied and freed here. A window without a title gives nullopt,
// which compares unequal to every string, so it cannot match in find_window.
std::optional<std::string> title_of(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return std::nullopt;
}

// Depth-first over the tree, so it works with or without a window manager's frames.
std::optional<Window> find_window(Display* display, Window root, const std::string& title) {
  // The window itself is tested before its children, so the outermost match on a branch wins. The
  // whole title must be equal.
  if (title_of(display, root) == title) return root;
  Window parent_return = 0, root_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // A failed query ends only this branch; the caller's loop goes on with the next sibling.
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) found = find_window(display, children[i], title);
  // The child list belongs to Xlib and is freed after the recursion has finished with it.
  if (children) XFree(children);
  return found;
}

KeySym keysym_of(char c) {
  switch (c) {
    case '/': return XK_slash;
    case '.': return XK_period;
    case '-': return XK_minus;
    case '\n': return XK_Return;
    default: return XStringToKeysym(std::string(1, c).c_str());
  }
}

void press(Display* display, KeySym keysym, KeySym modifier = NoSymbol) {
  const KeyCode modifier_code = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (modifier_code) XTestFakeKeyEvent(display, modifier_code, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  if (modifier_code) XTestFakeKeyEvent(display, modifier_code, False, 0);
  XFlush(display);
  usleep(20'000);
}

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The window's content, sampled every few pixels, as RGB bytes.
using Picture = std::vector<unsigned char>;
constexpr int kSampleStep = 4;
// Per channel, what still counts as the same colour (anti-aliasing and dithering move a little).
constexpr int kTolerance = 24;

// A window that is being resized, or reaches past the screen, cannot be read for a moment (a
// BadMatch); that picture is skipped instead of ending the program as Xlib's default handler does.
bool read_failed = false;
int note_failure(Display*, XErrorEvent*) {
  read_failed = true;
  return 0;
}

std::optional<Picture> grab(Display* display, Window window) {
  read_failed = false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
  if (!image || read_failed) return std::nullopt;
  Picture picture;
  for (int y = 0; y < attributes.height; y += kSampleStep) {
    for (int x = 0; x < attributes.width; x += kSampleStep) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      for (int shift : {16, 8, 0}) picture.push_back(static_cast<unsigned char>((pixel >> shift) & 0xff));
    }
  }
  return picture;
}

bool same_colour(const unsigned char* a, const unsigned char* b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(a[c]) - int(b[c])) > kTolerance) return false;
  }
  return true;
}

// The share of samples whose colour is the picture's most common one (colours grouped coarsely).
double dominant_share(const Picture& picture) {
  std::vector<unsigned> counts(1 << 15, 0);
  for (std::size_t i = 0; i + 2 < picture.size(); i += 3) {
    ++counts[(picture[i] >> 3) << 10 | (picture[i + 1] >> 3) << 5 | (picture[i + 2] >> 3)];
  }
  return static_cast<double>(*std::ranges::max_element(counts)) / static_cast<double>(picture.size() / 3);
}

double share_of(const Picture& picture, const unsigned char* colour) {
  std::size_t same = 0;
  for (std::size_t i = 0; i + 2 < picture.size(); i += 3) same += same_colour(&picture[i], colour);
  return static_cast<double>(same) / static_cast<double>(picture.size() / 3);
}

double matching_share(const Picture& a, const Picture& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i + 2 < a.size(); i += 3) same += same_colour(&a[i], &b[i]);
  return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

int watch_frames(Display* display, Window window, std::chrono::milliseconds duration) {
  constexpr std::array<unsigned char, 3> kBrand = {0x5a, 0x18, 0x80};
  XSetErrorHandler(note_failure);
  std::vector<Picture> pictures;  // consecutive repeats left out
  int frames = 0, flat = 0, brand = 0;
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    if (auto picture = grab(display, window)) {
      if (frames++ == 0) {
        std::printf("watching\n");
        std::fflush(stdout);
      }
      flat += dominant_share(*picture) > 0.995;
      brand += share_of(*picture, kBrand.data()) > 0.9;
      if (pictures.empty() || matching_share(pictures.back(), *picture) < 1.0) pictures.push_back(std::move(*picture));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double least_like_last = 1.0;
  for (const auto& picture : pictures) least_like_last = std::min(least_like_last, matching_share(picture, pictures.back()));
  std::printf("{\"frames\":%d,\"flat\":%d,\"brand\":%d,\"leastLikeLast\":%.4f}\n", frames, flat, brand,
              pictures.empty() ? 0.0 : least_like_last);
  return frames > 0 ? 0 : 1;
}

void focus(Display* display, Window window) {
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XFlush(display);
  usleep(100'000);
}

}  // namespace

int main(int argc, char** argv) {
  const bool typing = argc == 4 && std::strcmp(argv[1], "type") == 0;
  const bool shortcut = argc == 4 && std::strcmp(argv[1], "shortcut") == 0;
  const bool frames = argc == 4 && std::strcmp(argv[1], "frames") == 0;
  if (argc != 3 && !typing && !shortcut && !frames) {
    std::fprintf(stderr, "usage: x11_window close|state <title> | type <title> <text> | shortcut <title> <letter> | frames <title> <ms>\n");
    return 2;
  }
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const auto window = find_window(display.get(), DefaultRootWindow(display.get()), argv[2]);
  if (!window) return 3;

  if (std::strcmp(argv[1], "close") == 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), *window, False, NoEventMask, &event);
    XFlush(display.get());
    return 0;
  }
  if (std::strcmp(argv[1], "state") == 0) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), *window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), *window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    // The class names only letters, digits and dots here; anything else is left out of the JSON.
    std::string wm_class;
    XClassHint hint{};
    if (XGetClassHint(display.get(), *window, &hint)) {
      for (const char* c = hint.res_class; c && *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' || *c == '_') wm_class += *c;
      }
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    std::printf("{\"mapped\":%s,\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d,\"wmClass\":\"%s\"}\n",
                attributes.map_state == IsViewable ? "true" : "false", x, y, attributes.width,
                attributes.height, wm_class.c_str());
    return 0;
  }
  if (frames) return watch_frames(display.get(), *window, std::chrono::milliseconds(std::atoi(argv[3])));
  if (shortcut) {
    if (std::strlen(argv[3]) != 1 || !std::islower(static_cast<unsigned char>(argv[3][0]))) {
      std::fprintf(stderr, "cannot press Ctrl+%s\n", argv[3]);
      return 2;
    }
    focus(display.get(), *window);
    press(display.get(), keysym_of(argv[3][0]), XK_Control_L);
    return 0;
  }
  if (typing) {
    for (const char* c = argv[3]; *c; ++c) {
      const bool plain = std::islower(static_cast<unsigned char>(*c)) || std::isdigit(static_cast<unsigned char>(*c)) ||
                         std::strchr("/.-\n", *c) != nullptr;
      if (!plain) {
        std::fprintf(stderr, "cannot type %c\n", *c);
        return 2;
      }
    }
    focus(display.get(), *window);
    press(display.get(), XK_a, XK_Control_L);
    for (const char* c = argv[3]; *c; ++c) press(display.get(), keysym_of(*c));
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", argv[1]);
  return 2;
}
