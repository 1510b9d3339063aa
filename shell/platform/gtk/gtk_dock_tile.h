#pragma once
// The label on the app's icon, the Linux way: the launcher-entry D-Bus signal that docks and
// task bars show as a count, plus a badge drawn on the window icon for any text (such as "●").
#include <gtk/gtk.h>

#include <string>

#include "dock/dock_tile.h"
#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

class GtkDockTile final : public dock::DockTile {
 public:
  GtkDockTile(GtkWindow* window, std::string desktop_id);
  void set_badge_label(const std::optional<std::string>& label) override;
  const std::optional<std::string>& label() const { return label_; }

 private:
  void signal_launcher(const std::optional<std::string>& label);
  void draw_window_icon(const std::optional<std::string>& label);

  GtkWindow* window_;
  std::string desktop_id_;
  GObjectPtr<GdkPixbuf> plain_icon_;
  std::optional<std::string> label_;
};

}  // namespace app_lib::platform::gtk
