#pragma once
// The remembered window geometry (".window-state.json"): one entry per window label, written at
// exit and applied when the window becomes ready.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app_lib::persistence {

struct WindowState {
  std::uint32_t width = 0;  // inner size in logical pixels
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;  // position before maximize or full screen
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

using WindowStates = std::map<std::string, WindowState>;

// Parses the file's text. A damaged file or a damaged entry yields no entry for it: the window
// then opens with its configuration, and the next exit rewrites the file.
WindowStates parse_window_states(const std::string& text);
std::string serialise_window_states(const WindowStates& states);

struct MonitorArea {
  std::int32_t x, y, width, height;
};

// What to apply to a ready window, in this order: decorations, position, size, maximize,
// full screen, show and focus.
struct RestorePlan {
  bool decorated = true;
  std::optional<std::pair<std::int32_t, std::int32_t>> position;  // only when on a connected monitor
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool maximize = false;
  bool fullscreen = false;
  bool show_and_focus = false;
};

RestorePlan plan_restore(const WindowState& state, const std::vector<MonitorArea>& monitors);

}  // namespace app_lib::persistence
