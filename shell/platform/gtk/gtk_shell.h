#pragma once
// The GTK application: single instance on the session bus (a second launch reopens the hidden
// window), the event loop, the window `main`, the quit paths and the status-area icon.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/context.h"
#include "persistence/shell_log.h"
#include "persistence/user_folders.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_main_window.h"

namespace app_lib::platform::gtk {

struct LaunchOptions {
  // Lets WebKitWebDriver drive the main web view (tests only).
  bool automation = false;
};

class GtkShell {
 public:
  GtkShell(const Context& context, const persistence::UserFolders& folders, persistence::ShellLog& log,
           LaunchOptions options);
  ~GtkShell();
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Runs the event loop until the application quits; returns the exit status.
  int run(const char* program_name);
  void quit();

 private:
  static void on_startup(GApplication*, gpointer self);
  static void on_activate(GApplication*, gpointer self);
  static void on_shutdown(GApplication*, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

  void create_web_context();
  GtkMainWindow& ensure_main_window();
  void reopen();
  void install_actions();
  void install_status_icon();
  void write_window_state();

  const Context& context_;
  const persistence::UserFolders& folders_;
  persistence::ShellLog& log_;
  LaunchOptions options_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<GObject> status_icon_;
  GObjectPtr<GObject> status_menu_;
  std::unique_ptr<GtkMainWindow> main_window_;
};

}  // namespace app_lib::platform::gtk
