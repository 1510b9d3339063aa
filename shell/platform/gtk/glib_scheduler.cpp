/*
 * Runs an action once on the GLib main loop after a delay. The timeout source owns the heap copy
 * of the action and deletes it when the source is destroyed.
 */
#include "platform/gtk/glib_scheduler.h"

#include <glib.h>

#include <memory>

namespace app_lib::platform::gtk {

void GlibScheduler::run_after(std::chrono::milliseconds delay, std::function<void()> action) {
  auto owned = std::make_unique<std::function<void()>>(std::move(action));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace app_lib::platform::gtk
