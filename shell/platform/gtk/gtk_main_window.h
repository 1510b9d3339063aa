/*
 * Declares the window as the shell and the bridge see it: the `AppWindow` overrides plus a few GTK
 * accessors for code that has to reach the real widgets. One `state_` record sits behind the
 * overrides; the static callbacks update it as GTK reports changes.
 */
#pragma once
// The window `main`: a GTK window with a header bar in the brand colour and the web view that
// runs the client application from the content scheme.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "app/context.h"
#include "persistence/shell_log.h"
#include "platform/app_window.h"

namespace app_lib::platform::gtk {

class GtkMainWindow final : public AppWindow {
 public:
  struct Options {
    bool controlled_by_automation = false;
  };

  GtkMainWindow(GtkApplication* application, WebKitWebContext* web_context, const Context& context,
                persistence::ShellLog& log, Options options);
  ~GtkMainWindow() override;
  // Not copyable, because the connected signal handlers hold the address of this object.
  GtkMainWindow(const GtkMainWindow&) = delete;
  GtkMainWindow& operator=(const GtkMainWindow&) = delete;

  void show() override;
  void hide() override;
  void focus() override;
  bool is_visible() const override;
  void unminimize() override;
  void toggle_maximize() override;
  Facts facts() const override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> current_monitor() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<Monitor> monitor_at(int x, int y) const override;
  Position cursor_position() const override;
  void restore(const persistence::WindowState& state) override;
  persistence::WindowState remembered_state() const override;

  void toggle_fullscreen();
  void load_start_page();
  // The view and the window are lent, not handed over: the pointers are good only while this
  // object lives.
  WebKitWebView* web_view() const { return web_view_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }

 private:
  // GTK calls plain functions, so these are static and get the object back through `self`, the
  // pointer given when the signal was connected.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest*, gpointer self);

  void build_titlebar();
  void track_geometry();
  void open_outside(const char* uri);

  // Kept by reference and read after construction, so the context must outlive the window; the
  // same holds for the log.
  const Context& context_;
  persistence::ShellLog& log_;
  GtkWidget* window_ = nullptr;    // owned by GTK (destroyed in the destructor)
  GtkWidget* titlebar_ = nullptr;  // owned by window_
  WebKitWebView* web_view_ = nullptr;  // owned by window_
  // Position and size are in GDK's logical units, and the size is that of the normal window, not
  // of the maximized or fullscreen one.
  persistence::WindowState state_;
};

}  // namespace app_lib::platform::gtk
