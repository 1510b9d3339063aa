#pragma once
// The GTK application: single instance on the session bus (a second launch reopens the hidden
// window and hands over the zibo:// addresses it was given), the event loop, the window `main`,
// the quit paths and the status-area icon.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/context.h"
#include "app/shell_bridge.h"
#include "bridge/plugins/plugins.h"
#include "chat_notifications/chat_notifications.h"
#include "links/app_route_opener.h"
#include "persistence/background_worker.h"
#include "persistence/shell_log.h"
#include "persistence/user_folders.h"
#include "platform/gtk/dbus_notification_center.h"
#include "platform/gtk/glib_scheduler.h"
#include "platform/gtk/content_scheme.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_bridge_transport.h"
#include "platform/gtk/gtk_downloads.h"
#include "platform/gtk/gtk_dock_tile.h"
#include "platform/gtk/gtk_main_window.h"

namespace app_lib::platform::gtk {

struct LaunchOptions {
  // Lets WebKitWebDriver drive the main web view (tests only).
  bool automation = false;
  // With automation only: bundle paths starting with this wait to be served until the process
  // gets SIGUSR1, so a test can see the page before that script has run. Empty: none.
  std::string held_path_prefix;
};

class GtkShell final : public bridge::ProcessControl {
 public:
  GtkShell(const Context& context, const persistence::UserFolders& folders, persistence::ShellLog& log,
           persistence::Executor disk, LaunchOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Runs the event loop until the application quits; returns the exit status. `addresses` are
  // the launch's zibo:// links; a launch while the app runs hands them to the running one.
  int run(const char* program_name, std::span<const std::string_view> addresses = {});
  void quit();
  void restart() override;
  void exit(int code) override;
  // After run(): the page asked for a restart, so the caller starts the program again.
  bool restart_requested() const { return restart_requested_; }

 private:
  static void on_startup(GApplication*, gpointer self);
  static void on_activate(GApplication*, gpointer self);
  static int on_command_line(GApplication*, GApplicationCommandLine*, gpointer self);
  static void on_shutdown(GApplication*, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

  void create_web_context();
  GtkMainWindow& ensure_main_window();
  void setup_chat_notifications();
  void reopen();
  void install_actions();
  void install_status_icon();
  void set_status_menu_language(std::string_view language);
  void write_window_state();

  const Context& context_;
  const persistence::UserFolders& folders_;
  persistence::ShellLog& log_;
  persistence::Executor disk_;
  LaunchOptions options_;
  GlibScheduler scheduler_;
  links::AppRouteOpener route_opener_{log_, scheduler_};
  bool restart_requested_ = false;
  int exit_code_ = 0;
  GObjectPtr<GtkApplication> application_;
  std::unique_ptr<HeldRequests> held_requests_;  // outlives the web context it holds for
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<GObject> status_icon_;
  GObjectPtr<GObject> status_menu_;
  GObjectPtr<GMenu> status_menu_model_;
  std::unique_ptr<DbusNotificationCenter> notification_center_;
  std::unique_ptr<chat_notifications::ChatNotifications> chat_notifications_;
  // Destroyed in reverse order: the transport first, before the bridge it calls into and the
  // window whose web view it watches.
  std::unique_ptr<GtkMainWindow> main_window_;
  std::unique_ptr<GtkDockTile> dock_;
  std::shared_ptr<ShellBridge> bridge_;
  std::unique_ptr<GtkBridgeTransport> transport_;
  // Reports to the bridge: gone before it.
  std::unique_ptr<GtkDownloads> downloads_;
};

}  // namespace app_lib::platform::gtk
