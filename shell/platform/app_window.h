#pragma once
// The one application window with its web view, as the platform-free parts of the shell see it.
#include "persistence/window_state.h"

namespace app_lib::platform {

class AppWindow {
 public:
  virtual ~AppWindow() = default;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual bool is_visible() const = 0;

  // Applies remembered geometry over the configuration, in the order the plan gives.
  virtual void restore(const persistence::WindowState& state) = 0;
  // The geometry and flags to remember, kept current as the window changes.
  virtual persistence::WindowState remembered_state() const = 0;
};

}  // namespace app_lib::platform
