#pragma once
// The label on the application's icon: unread counts ("3") or a dot ("●"); nullopt clears it.
#include <optional>
#include <string>

namespace app_lib::dock {

class DockTile {
 public:
  virtual ~DockTile() = default;
  // Every call is applied, also when the label is unchanged; "" shows no badge.
  virtual void set_badge_label(const std::optional<std::string>& label) = 0;
};

}  // namespace app_lib::dock
