#pragma once
// The one application window with its web view, as the platform-free parts of the shell see it.
#include <optional>
#include <string>
#include <vector>

#include "persistence/window_state.h"

namespace app_lib::platform {

class AppWindow {
 public:
  virtual ~AppWindow() = default;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual bool is_visible() const = 0;

  virtual void unminimize() = 0;
  virtual void toggle_maximize() = 0;

  struct Size {
    int width, height;
  };
  struct Position {
    int x, y;
  };
  struct Monitor {
    std::string name;
    Size size;
    Position position;
    Position work_area_position;
    Size work_area_size;
    double scale_factor;
  };
  struct Facts {
    bool focused, minimized, maximized, fullscreen, decorated, resizable;
    std::string title;
    Size inner_size, outer_size;
    Position inner_position, outer_position;
    double scale_factor;
    std::string theme;  // "light" or "dark"
  };
  virtual Facts facts() const = 0;
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> current_monitor() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual std::optional<Monitor> monitor_at(int x, int y) const = 0;
  virtual Position cursor_position() const = 0;

  // Applies remembered geometry over the configuration, in the order the plan gives.
  virtual void restore(const persistence::WindowState& state) = 0;
  // The geometry and flags to remember, kept current as the window changes.
  virtual persistence::WindowState remembered_state() const = 0;
};

}  // namespace app_lib::platform
