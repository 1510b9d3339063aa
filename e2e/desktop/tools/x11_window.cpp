// x11_window close <title>   sends WM_DELETE_WINDOW, as a window manager's close button does
// x11_window state <title>   prints {"mapped":bool,"x":..,"y":..,"width":..,"height":..,"wmClass":".."}
// x11_window type <title> <text>  focuses the window and types the text as key presses (XTest):
//                            Ctrl+A first, then [a-z0-9/._-] and "\n" for Return; a dialog's
//                            field is filled the way a user does it
// x11_window shortcut <title> <letter>  focuses the window and presses Ctrl+<letter> (a-z)

// Exit status 3 when no top-level window has that title.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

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
  if (title_of(display, root) == title) return root;
  Window parent_return = 0, root_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) found = find_window(display, children[i], title);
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
  if (argc != 3 && !typing && !shortcut) {
    std::fprintf(stderr, "usage: x11_window close|state <title> | type <title> <text> | shortcut <title> <letter>\n");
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
