/*
 * Puts one web view in a GTK window, filters where that view may navigate, and keeps a record of
 * the window's geometry. The constructor builds the widgets and connects GTK and WebKit signals to
 * static handlers, which get the object back through the self pointer. Configure and window-state
 * events write state_, which the toggles, facts() and remembered_state() read; restore() goes the
 * other way and applies a saved state. Navigation requests pass through on_decide_policy and
 * on_create, which hand outside addresses to open_outside(). Handlers are connected in the
 * constructor, so the policy already holds when load_start_page() runs.
 */
#include "platform/gtk/gtk_main_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/gtk/web_view_setup.h"

namespace app_lib::platform::gtk {
namespace {

constexpr std::string_view kTarget = "app_lib::window";

// Each channel takes at least two hex digits, so red 0, green 128, blue 255 gives "#0080FF".
std::string css_colour(const config::Rgba& c) {
  char text[16];
  g_snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

bool has_scheme(std::string_view uri, std::string_view scheme) {
  return uri.size() > scheme.size() && uri.substr(0, scheme.size()) == scheme &&
         uri[scheme.size()] == ':';
}

// GDK measures in logical pixels; multiplying by the scale gives device pixels, so a 1920x1080
// geometry at scale 2 becomes 3840x2160. A monitor without a model gets an empty name.
AppWindow::Monitor describe(GdkMonitor* monitor) {
  GdkRectangle geometry, work_area;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return {model ? model : "", {geometry.width * scale, geometry.height * scale}, {geometry.x * scale, geometry.y * scale},
          {work_area.x * scale, work_area.y * scale}, {work_area.width * scale, work_area.height * scale},
          static_cast<double>(scale)};
}

// Decides what may be launched through the system. Other schemes, such as file:, give false, and
// so does the empty text that stands for a missing address.
bool is_outside_page(std::string_view uri) {
  return has_scheme(uri, "http") || has_scheme(uri, "https") || has_scheme(uri, "mailto");
}

// Addresses of bytes the page itself holds.
bool is_page_data(std::string_view uri) { return has_scheme(uri, "blob") || has_scheme(uri, "data"); }

// What the web view may show in its main view: the bundle, and the blank page automation uses.
bool stays_in_app(std::string_view uri) {
  return has_scheme(uri, config::kContentScheme) || uri == "about:blank";
}

}  // namespace

GtkMainWindow::GtkMainWindow(GtkApplication* application, WebKitWebContext* web_context,
                             const Context& context, persistence::ShellLog& log, Options options)
    : context_(context), log_(log) {
  const auto& config = context.main_window;
  window_ = gtk_application_window_new(application);
  gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable);
  // The "#zibo-main" selectors below match this name, so the two must change together.
  gtk_widget_set_name(window_, "zibo-main");

  auto* css = gtk_css_provider_new();
  const std::string colour = css_colour(config.background);
  const std::string style = "#zibo-main, #zibo-main headerbar { background: " + colour +
                            "; background-image: none; border: none; box-shadow: none; }"
                            " #zibo-main headerbar button { color: white; }";
  gtk_css_provider_load_from_data(css, style.c_str(), -1, nullptr);
  // The provider applies to the whole screen; only the name in its selectors limits the style to
  // this window. The screen keeps its own reference, which is why ours can be dropped right after.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window_), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  build_titlebar();
  // After the title bar exists: it still names the window to the system, though not drawn.
  gtk_window_set_title(GTK_WINDOW(window_), std::string(config.title).c_str());

  web_view_ = new_web_view(web_context, config.background, options.controlled_by_automation);

  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(web_view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(web_view_, "permission-request", G_CALLBACK(on_permission_request), this);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  // GTK sizes exclude the header bar, so these are the web view's inner size.
  gtk_window_set_default_size(GTK_WINDOW(window_), config.inner_width, config.inner_height);
  // Only the web view is shown here. The window itself stays hidden until show() or focus(),
  // whatever config.visible says.
  gtk_widget_show(GTK_WIDGET(web_view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);

  // Starting values, so that remembered_state() has a usable size before the first configure event
  // arrives.
  state_.width = static_cast<std::uint32_t>(config.inner_width);
  state_.height = static_cast<std::uint32_t>(config.inner_height);
  state_.decorated = config.decorations;
  state_.visible = config.visible;
}

// Handlers are disconnected first because destroying the window can still emit signals, which
// would call into an object being torn down. The web view goes with the window that contains it.
GtkMainWindow::~GtkMainWindow() {
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(window_);
  }
}

void GtkMainWindow::build_titlebar() {
  // The title text is not drawn: only the window buttons show, over the brand colour.
  titlebar_ = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titlebar_), TRUE);
  // An empty label as the custom title takes the place of the text GTK would draw there.
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(titlebar_), gtk_label_new(""));
  // GTK expects a custom title bar before the window is realized, hence the call from the
  // constructor.
  gtk_window_set_titlebar(GTK_WINDOW(window_), titlebar_);
  gtk_widget_show_all(titlebar_);
  // Must follow show_all, which would make a title bar hidden by the configuration visible again.
  gtk_widget_set_visible(titlebar_, context_.main_window.decorations);
}

// This load passes through on_decide_policy like any other, so it only goes ahead if the origin
// uses kContentScheme.
void GtkMainWindow::load_start_page() {
  const std::string uri = std::string(config::kContentOrigin) + "/" +
                          std::string(context_.main_window.start_page);
  webkit_web_view_load_uri(web_view_, uri.c_str());
}

// A plain show, not show_all: a title bar hidden for an undecorated window has to stay hidden.
void GtkMainWindow::show() {
  gtk_widget_show(window_);
  state_.visible = true;
}

// A GtkDownloads whose parent is this window listens for the "hide" signal this raises, and
// cancels the downloads still waiting in a chooser.
void GtkMainWindow::hide() {
  gtk_widget_hide(window_);
  state_.visible = false;
}

// Presenting also shows a hidden window. The web view then takes the keyboard focus, so typing
// reaches the page.
void GtkMainWindow::focus() {
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

bool GtkMainWindow::is_visible() const { return gtk_widget_get_visible(window_); }

void GtkMainWindow::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_)); }

// Only sends a request. state_.maximized changes later, in on_window_state, once the window system
// reports the new state; toggle_fullscreen() works the same way.
void GtkMainWindow::toggle_maximize() {
  if (state_.maximized) {
    gtk_window_unmaximize(GTK_WINDOW(window_));
  } else {
    gtk_window_maximize(GTK_WINDOW(window_));
  }
}

AppWindow::Facts GtkMainWindow::facts() const {
  GtkWindow* window = GTK_WINDOW(window_);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  // There is no GdkWindow until the window is realized; empty flags then report it as not
  // minimized.
  const auto flags = gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
  const int scale = gtk_widget_get_scale_factor(window_);
  GtkAllocation view;
  gtk_widget_get_allocation(GTK_WIDGET(web_view_), &view);
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  gboolean dark = FALSE;
  // This is the application's dark preference, not the look of the theme in use: a dark theme with
  // the setting off still reports "light".
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  // Positions and sizes are scaled to device pixels. With scale 2, the window at (100, 50) and the
  // view offset by (0, 46), the inner position is (200, 192).
  return {
      .focused = static_cast<bool>(gtk_window_is_active(window)),
      .minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .maximized = state_.maximized,
      .fullscreen = state_.fullscreen,
      .decorated = state_.decorated,
      .resizable = static_cast<bool>(gtk_window_get_resizable(window)),
      .title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "",
      .inner_size = {view.width * scale, view.height * scale},
      .outer_size = {width * scale, height * scale},
      .inner_position = {(x + view.x) * scale, (y + view.y) * scale},
      .outer_position = {x * scale, y * scale},
      .scale_factor = static_cast<double>(scale),
      .theme = dark ? "dark" : "light",
  };
}

std::vector<AppWindow::Monitor> GtkMainWindow::monitors() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  std::vector<Monitor> result;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    result.push_back(describe(gdk_display_get_monitor(display, i)));
  }
  return result;
}

std::optional<AppWindow::Monitor> GtkMainWindow::current_monitor() const {
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  // Before the window is realized it is on no monitor yet, so the primary one stands in.
  if (!gdk_window) return primary_monitor();
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(window_), gdk_window);
  return monitor ? std::optional(describe(monitor)) : std::nullopt;
}

std::optional<AppWindow::Monitor> GtkMainWindow::primary_monitor() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // GDK can have no primary monitor, as on Wayland; the first one listed is used then. The result
  // is empty only when there are no monitors.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor ? std::optional(describe(monitor)) : std::nullopt;
}

// Compares against the scaled areas from describe(). Right and bottom edges are excluded, so with
// a 1920 wide monitor at 0 and another at 1920, x = 1920 belongs to the second alone.
std::optional<AppWindow::Monitor> GtkMainWindow::monitor_at(int x, int y) const {
  for (const auto& monitor : monitors()) {
    if (x >= monitor.position.x && y >= monitor.position.y && x < monitor.position.x + monitor.size.width &&
        y < monitor.position.y + monitor.size.height) {
      return monitor;
    }
  }
  return std::nullopt;
}

AppWindow::Position GtkMainWindow::cursor_position() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  // Without a pointer device the position stays (0, 0).
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

void GtkMainWindow::toggle_fullscreen() {
  if (state_.fullscreen) {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
  } else {
    gtk_window_fullscreen(GTK_WINDOW(window_));
  }
}

// Monitor areas are passed on unscaled, unlike in describe(), because the saved position comes
// from gtk_window_get_position and goes back through gtk_window_move, both in logical pixels.
void GtkMainWindow::restore(const persistence::WindowState& state) {
  GdkDisplay* display = gtk_widget_get_display(window_);
  std::vector<persistence::MonitorArea> monitors;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    monitors.push_back({area.x, area.y, area.width, area.height});
  }
  const auto plan = persistence::plan_restore(state, monitors);

  gtk_widget_set_visible(titlebar_, plan.decorated);
  gtk_window_set_decorated(GTK_WINDOW(window_), plan.decorated);
  state_.decorated = plan.decorated;
  // Without a planned position the window manager places the window, and state_ keeps the
  // coordinates it had.
  if (plan.position) {
    gtk_window_move(GTK_WINDOW(window_), plan.position->first, plan.position->second);
    state_.x = plan.position->first;
    state_.y = plan.position->second;
  }
  // The limit is applied while the value is still unsigned, so the cast cannot overflow:
  // 4000000000 becomes 32768 rather than a negative width.
  const int width = static_cast<int>(std::min<std::uint32_t>(plan.width, 1u << 15));
  const int height = static_cast<int>(std::min<std::uint32_t>(plan.height, 1u << 15));
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  state_.width = plan.width;
  state_.height = plan.height;
  // Taken from the saved state, since track_geometry() leaves these alone while the window is
  // maximized or full screen; the normal position thus survives a restart in either state.
  state_.prev_x = state.prev_x;
  state_.prev_y = state.prev_y;
  // Comes after the move and resize, so the normal geometry is in place to return to. Showing
  // comes last, so the window appears in its final form.
  if (plan.maximize) gtk_window_maximize(GTK_WINDOW(window_));
  if (plan.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  if (plan.show_and_focus) {
    show();
    focus();
  }
}

// Visibility is read from the widget, because focus() can show the window without updating
// state_.visible.
persistence::WindowState GtkMainWindow::remembered_state() const {
  persistence::WindowState state = state_;
  state.visible = is_visible();
  return state;
}

void GtkMainWindow::track_geometry() {
  // An unrealized window has no real position yet; returning keeps the configured or restored
  // values.
  if (!gtk_widget_get_realized(window_)) return;
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  state_.x = x;
  state_.y = y;
  // A 1200x800 window at (100, 60), maximized to (0, 0), then has x and y of 0, but keeps 100 and
  // 60 as its previous position and 1200x800 as its size.
  if (state_.maximized || state_.fullscreen) return;
  // The normal geometry, to come back to when the window leaves maximized or full screen.
  state_.prev_x = x;
  state_.prev_y = y;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  // The lower bound comes before the cast, where -1 would turn into 4294967295.
  state_.width = static_cast<std::uint32_t>(std::max(1, width));
  state_.height = static_cast<std::uint32_t>(std::max(1, height));
}

// The address must not be null. Both callers check is_outside_page() first, which a missing
// address never passes. On failure GLib hands over the error, which is freed here after logging.
void GtkMainWindow::open_outside(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    log_.warn(kTarget, std::string("could not open in the system browser: ") + error->message);
    g_error_free(error);
  }
}

gboolean GtkMainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  // Closing only hides: the page, its timers and its connections keep running.
  static_cast<GtkMainWindow*>(self)->hide();
  // TRUE stops GTK's default handling, which would destroy the window.
  return TRUE;
}

gboolean GtkMainWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<GtkMainWindow*>(self)->track_geometry();
  // FALSE lets GTK go on to process the event for its own layout.
  return FALSE;
}

gboolean GtkMainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // The event carries the full new state, not just what changed, so both flags can be overwritten
  // each time. This handler is where they are set.
  window->state_.maximized = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  window->state_.fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  return FALSE;
}

gboolean GtkMainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // Response decisions are a different class, without a navigation action, so they must leave
  // before the cast below. FALSE hands them to WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri ? uri : "";

  // Applies to navigation in the existing view only: an app address requested for a new window
  // falls through and is ignored.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && stays_in_app(target)) return FALSE;
  // The page's own bytes (a saved attachment) are never shown in place of the app: they are
  // downloaded, to where the user chooses.
  if (is_page_data(target)) {
    // Turns the navigation into a download, which the web context announces with
    // "download-started", the signal GtkDownloads listens for.
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  // Outside pages open in the system browser, never in the view that holds the bridge; but only
  // what the user asked for: a new window, or a link they clicked. Anything else that would take
  // a frame of the window elsewhere (an iframe loading another origin, a script's redirect) is
  // simply blocked.
  const bool asked_by_user = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                             (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                              webkit_navigation_action_is_user_gesture(action));
  if (asked_by_user && is_outside_page(target)) window->open_outside(uri);
  // Reached for outside pages too: the view must stay where it is even after the system browser
  // has opened the address.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* GtkMainWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && is_outside_page(uri)) static_cast<GtkMainWindow*>(self)->open_outside(uri);
  return nullptr;  // nothing else creates windows
}

gboolean GtkMainWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                              gpointer) {
  // Audio messages record from the microphone; nothing else is granted to pages.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // One answer covers the whole request, so asking for microphone and camera together is denied
    // entirely.
    if (webkit_user_media_permission_is_for_audio_device(media) &&
        !webkit_user_media_permission_is_for_video_device(media)) {
      webkit_permission_request_allow(request);
      return TRUE;
    }
  }
  // Also the end for camera requests and for other kinds, such as location. TRUE tells WebKit the
  // request has been answered.
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace app_lib::platform::gtk
