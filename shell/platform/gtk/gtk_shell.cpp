/*
 * Runs the GTK application from launch to exit, driven by the GApplication signals connected in
 * the constructor. Start-up builds the notification services, the web context, the actions and the
 * status icon. Each command line is offered to the route opener and then, in most cases, activates
 * the application: the first activation builds and shows the window, a later one brings it back.
 * The window, bridge, transport and downloads are built together in ensure_main_window, which
 * needs start-up to have finished. Shutdown writes the window state before it takes them down, so
 * callbacks that can run later check the bridge first.
 */
#include "platform/gtk/gtk_shell.h"

#include <glib-unix.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/status_menu.h"
#include "persistence/file_io.h"
#include "persistence/window_state.h"
#include "platform/gtk/content_scheme.h"
#include "platform/gtk/web_view_setup.h"

namespace app_lib::platform::gtk {
namespace {

constexpr std::string_view kTarget = "app_lib";

// Returns null when the resource cannot be loaded, with the error details dropped, so callers test
// the result. A non-null result is a reference the caller must release.
GdkPixbuf* load_icon(const char* resource) {
  return gdk_pixbuf_new_from_resource(resource, nullptr);
}

}  // namespace

// The application handle the chat notification service keeps: it reaches the bridge while the
// shell lives and reports an error after.
class BridgeHandle final : public AppHandle {
 public:
  explicit BridgeHandle(std::weak_ptr<ShellBridge> bridge) : bridge_(std::move(bridge)) {}
  std::optional<std::string> emit(std::string_view event, const nlohmann::json& payload) override {
    // The locked pointer keeps the bridge alive until emit returns, even if bridge_ is reset
    // meanwhile.
    const auto bridge = bridge_.lock();
    if (!bridge) return "the application is shutting down";
    return bridge->emit(event, payload);
  }

 private:
  // Weak on purpose: a shared pointer here could keep the bridge alive after on_shutdown has
  // dropped bridge_ and destroyed the window.
  std::weak_ptr<ShellBridge> bridge_;
};

GtkShell::GtkShell(const Context& context, const persistence::UserFolders& folders,
                   persistence::ShellLog& log, persistence::Executor disk, LaunchOptions options)
    : context_(context), folders_(folders), log_(log), disk_(std::move(disk)), options_(options) {
  const std::string id(context.product.bundle_identifier);
  // The program name is the bundle identifier: it names the window's class (below, at start-up).
  g_set_prgname(id.c_str());
  // Every launch's arguments reach the running instance, so a second launch can hand over links.
  application_.reset(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  g_signal_connect(application_.get(), "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
  // With G_APPLICATION_HANDLES_COMMAND_LINE a launch emits this signal in place of "activate", so
  // on_command_line has to activate the application itself.
  g_signal_connect(application_.get(), "command-line", G_CALLBACK(on_command_line), this);
  g_signal_connect(application_.get(), "shutdown", G_CALLBACK(on_shutdown), this);
}

GtkShell::~GtkShell() {
  // The downloads watch the window (their choosers are its dialogs): they go first.
  downloads_.reset();
  main_window_.reset();
  // The handlers hold a plain pointer to this shell, so they must not stay connected if something
  // else still holds a reference to the application.
  g_signal_handlers_disconnect_by_data(application_.get(), this);
}

int GtkShell::run(const char* program_name, std::span<const std::string_view> addresses) {
  // Our own flags are not GApplication's: hand it the program name and the addresses only.
  std::vector<std::string> owned{program_name};
  for (const auto address : addresses) owned.emplace_back(address);
  // The pointers are taken only once `owned` is complete: adding to it could move the strings and
  // leave earlier pointers dangling. With two addresses the count passed on is 3, and argv has 4
  // entries with the closing null.
  std::vector<char*> argv;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = g_application_run(G_APPLICATION(application_.get()), static_cast<int>(owned.size()), argv.data());
  // A failure reported by GApplication wins over the page's code. After exit(3) the loop normally
  // ends with status 0, so run() returns 3.
  return status != 0 ? status : exit_code_;
}

// GApplication emits "shutdown" before g_application_run returns, so on_shutdown has finished by
// the time run() gives back its status.
void GtkShell::quit() { g_application_quit(G_APPLICATION(application_.get())); }

void GtkShell::restart() {
  // Only a flag: the new process is the caller's job once run() has returned, and by then
  // on_shutdown has tried to write the window state.
  restart_requested_ = true;
  quit();
}

void GtkShell::exit(int code) {
  exit_code_ = code;
  quit();
}

// Runs once, in the primary instance only; a launch that hands over to a running one does not get
// here. The order matters: the chat notifications take the notification centre by reference, and
// ensure_main_window later dereferences both.
void GtkShell::on_startup(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  g_set_application_name(std::string(shell->context_.product.product_name).c_str());
  // The window's class (WM_CLASS on X11) is the bundle identifier, not GTK's capitalised program
  // name, so docks match the window to the desktop entry of that name (its StartupWMClass). GTK
  // sets its own while it initialises, so this comes after.
  gdk_set_program_class(std::string(shell->context_.product.bundle_identifier).c_str());
  if (GdkPixbuf* icon = load_icon("/app/zibo/icons/icon-128.png")) {
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
  shell->notification_center_ = std::make_unique<DbusNotificationCenter>(
      g_application_get_dbus_connection(G_APPLICATION(shell->application_.get())),
      std::string(shell->context_.product.product_name), std::string(shell->context_.product.bundle_identifier),
      shell->log_);
  shell->chat_notifications_ =
      std::make_unique<chat_notifications::ChatNotifications>(*shell->notification_center_, shell->log_,
                                                              shell->scheduler_);
  shell->create_web_context();
  shell->install_actions();
  shell->install_status_icon();
  // Quit on SIGINT and SIGTERM the same way as from the menu, so the window state is written.
  for (int signal_number : {SIGINT, SIGTERM}) {
    g_unix_signal_add(signal_number, [](gpointer data) -> gboolean {
      static_cast<GtkShell*>(data)->quit();
      // Keeps the watch installed, so a second signal during the exit takes this path again and
      // does not fall back to killing the process. The callback runs from the main loop, not in
      // signal context, so it may call GTK.
      return G_SOURCE_CONTINUE;
    }, shell);
  }
}

void GtkShell::on_activate(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->main_window_) {
    shell->reopen();  // the app was launched again while running
    return;
  }
  GtkMainWindow& window = shell->ensure_main_window();
  // A missing file is normal on a first launch and gives the defaults silently; a file that is
  // there but has no entry for this label gives the defaults and a warning.
  const auto text = persistence::read_text_file(shell->folders_.config / config::kWindowStateFile);
  const auto states = text ? persistence::parse_window_states(*text) : persistence::WindowStates{};
  const auto label = std::string(shell->context_.main_window.label);
  if (const auto it = states.find(label); it != states.end()) {
    window.restore(it->second);
  } else if (text) {
    shell->log_.warn(kTarget, "window state without a usable entry for main; using the defaults");
  }
  window.show();
  window.focus();
  shell->log_.info(kTarget, "window main ready");
  // Must follow ensure_main_window, which creates bridge_: a handle made from a null bridge could
  // never deliver an event.
  shell->setup_chat_notifications();
}

// In the running instance, for its own launch and for every later one (which then exits).
int GtkShell::on_command_line(GApplication* application, GApplicationCommandLine* command_line, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  int count = 0;
  gchar** arguments = g_application_command_line_get_arguments(command_line, &count);
  bool any_address = false;
  bool any_route = false;
  for (int i = 1; i < count; ++i) {
    any_address = true;
    // open() stands on the left of || so that every address is tried. The other way round, the
    // first accepted one would stop the rest from being opened.
    any_route = shell->route_opener_.open(arguments[i]) || any_route;
  }
  g_strfreev(arguments);
  // A later launch with only refused addresses opens nothing, not even the window.
  if (!g_application_command_line_get_is_remote(command_line) || !any_address || any_route) {
    g_application_activate(application);
  }
  // This becomes the exit status of the launching process, so refused addresses still count as
  // success there.
  return 0;
}

void GtkShell::on_shutdown(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  // Comes first because write_window_state does nothing once the window is gone. The resets below
  // then go from user to used: downloads and transport before the bridge they report to, the
  // window last.
  shell->write_window_state();
  shell->log_.info(kTarget, "exiting");
  shell->downloads_.reset();
  shell->transport_.reset();
  shell->bridge_.reset();
  shell->dock_.reset();
  shell->main_window_.reset();
}

void GtkShell::create_web_context() {
  // Browser storage of the page (local storage, cookies) lives in the per-user folders.
  const std::string data_dir = (folders_.data / "webview").string();
  const std::string cache_dir = (folders_.cache / "webview").string();
  web_context_ = new_web_context(data_dir, cache_dir);
  if (options_.automation && !options_.held_path_prefix.empty()) {
    held_requests_ = std::make_unique<HeldRequests>(options_.held_path_prefix);
    g_unix_signal_add(SIGUSR1, [](gpointer held) -> gboolean {
      static_cast<HeldRequests*>(held)->release();
      // The watch removes itself after one signal, so the requests are released once. It holds a
      // plain pointer to held_requests_, which lives as long as the shell.
      return G_SOURCE_REMOVE;
    }, held_requests_.get());
  }
  // The last argument is null unless automation was started with a path prefix.
  register_content_scheme(web_context_.get(), context_.bundle, held_requests_.get());

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

// Builds the window and all that hangs on it at the first call; later calls return the same
// window. Both activation and an automation session come through here, so whichever is first does
// the building.
GtkMainWindow& GtkShell::ensure_main_window() {
  if (!main_window_) {
    main_window_ = std::make_unique<GtkMainWindow>(
        application_.get(), web_context_.get(), context_, log_,
        GtkMainWindow::Options{.controlled_by_automation = options_.automation});
    dock_ = std::make_unique<GtkDockTile>(main_window_->gtk_window(), std::string(context_.product.bundle_identifier));
    // The bridge is in place before the first page loads, so its script runs before the page's.
    transport_ = std::make_unique<GtkBridgeTransport>(main_window_->web_view());
    bridge_ = std::make_shared<ShellBridge>(BridgeServices{
        .page = *transport_,
        .window = *main_window_,
        .chat_notifications = *chat_notifications_,
        .dock = *dock_,
        .notifier = *notification_center_,
        .process = *this,
        .log = log_,
        .scheduler = scheduler_,
        .io = disk_,
        .data_folder = folders_.data,
        .product = context_.product,
    });
    bridge_->on_page_event(std::string(kLanguageEvent), [this](const nlohmann::json& language) {
      // get_ref below throws on a value that is not a string, so any other payload is ignored and
      // the current language stays.
      if (!language.is_string()) return;
      set_status_menu_language(language.get_ref<const std::string&>());
      chat_notifications_->set_language(language.get<std::string>());
    });
    const std::string route_event(links::kOpenRouteEvent);
    bridge_->on_page_listen(route_event, [this] { route_opener_.page_listening(); });
    // On the first launch on_command_line has already passed its addresses to the opener, before
    // activation builds the window; only here does the opener get a way to the page. It outlives
    // bridge_, hence the null checks in both callbacks.
    route_opener_.attach({
        .listening = [this, route_event] { return bridge_ && bridge_->has_page_listener(route_event); },
        .emit = [this, route_event](const std::string& route) -> std::optional<std::string> {
          if (!bridge_) return "the application is shutting down";
          return bridge_->emit(route_event, nlohmann::json(route));
        },
    });
    transport_->attach(*bridge_);
    downloads_ = std::make_unique<GtkDownloads>(web_context_.get(), main_window_->gtk_window(),
                                                [this](std::string_view event, const nlohmann::json& payload) {
                                                  // A download event is dropped when the bridge is
                                                  // gone, and a failed emit is ignored.
                                                  if (bridge_) (void)bridge_->emit(event, payload);
                                                });
    // Loading comes last, when the event handlers, the transport and the downloads are all in
    // place for the page.
    main_window_->load_start_page();
  }
  return *main_window_;
}

void GtkShell::setup_chat_notifications() {
  chat_notifications_->setup(std::make_shared<BridgeHandle>(bridge_));
}

void GtkShell::reopen() {
  if (!main_window_) return;
  if (!main_window_->is_visible()) main_window_->show();
  main_window_->focus();
}

void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(shell->context_.product.product_name).c_str());
  // Parts the version lacks stay 0. "2.5.1" gives 2, 5, 1; "2.5" stops at the end of the text and
  // gives 2, 5, 0; "3.1-rc" stops at the hyphen and gives 3, 1, 0.
  guint64 parts[3] = {0, 0, 0};
  const std::string version(shell->context_.product.version);
  const char* cursor = version.c_str();
  for (auto& part : parts) {
    char* end = nullptr;
    part = g_ascii_strtoull(cursor, &end, 10);
    if (!end || *end != '.') break;
    cursor = end + 1;
  }
  webkit_application_info_set_version(info, static_cast<guint64>(parts[0]), static_cast<guint64>(parts[1]),
                                      static_cast<guint64>(parts[2]));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                     // The session gets the application's one web view, not a new one, so tests
                     // drive the same page a user sees.
                     return static_cast<GtkShell*>(data)->ensure_main_window().web_view();
                   }),
                   shell);
}

void GtkShell::install_actions() {
  GActionEntry app_actions[] = {
      {"quit", [](GSimpleAction*, GVariant*, gpointer self) { static_cast<GtkShell*>(self)->quit(); },
       nullptr, nullptr, nullptr, {}},
      {"show", [](GSimpleAction*, GVariant*, gpointer self) { static_cast<GtkShell*>(self)->reopen(); },
       nullptr, nullptr, nullptr, {}},
      {"close-window", [](GSimpleAction*, GVariant*, gpointer self) {
         auto* shell = static_cast<GtkShell*>(self);
         if (shell->main_window_) shell->main_window_->hide();
       }, nullptr, nullptr, nullptr, {}},
      {"fullscreen", [](GSimpleAction*, GVariant*, gpointer self) {
         auto* shell = static_cast<GtkShell*>(self);
         if (shell->main_window_) shell->main_window_->toggle_fullscreen();
       }, nullptr, nullptr, nullptr, {}},
  };
  // Names are registered without a prefix; the accelerators and the status menu reach them as
  // "app.quit" and so on. The table is needed only during this call.
  g_action_map_add_action_entries(G_ACTION_MAP(application_.get()), app_actions,
                                  G_N_ELEMENTS(app_actions), this);
  const char* quit_keys[] = {"<Primary>q", nullptr};
  const char* close_keys[] = {"<Primary>w", nullptr};
  const char* fullscreen_keys[] = {"F11", nullptr};
  gtk_application_set_accels_for_action(application_.get(), "app.quit", quit_keys);
  gtk_application_set_accels_for_action(application_.get(), "app.close-window", close_keys);
  gtk_application_set_accels_for_action(application_.get(), "app.fullscreen", fullscreen_keys);
}

void GtkShell::install_status_icon() {
  // Closing the window only hides it, so Show and Quit stay reachable from the status area.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GdkPixbuf* icon = load_icon("/app/zibo/icons/icon-32.png");
  GtkStatusIcon* status_icon = icon ? gtk_status_icon_new_from_pixbuf(icon) : gtk_status_icon_new();
  if (icon) g_object_unref(icon);
  gtk_status_icon_set_tooltip_text(status_icon, std::string(context_.product.product_name).c_str());
  gtk_status_icon_set_title(status_icon, std::string(context_.product.product_name).c_str());
  g_signal_connect(status_icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer self) {
                     static_cast<GtkShell*>(self)->reopen();
                   }), this);
  status_menu_model_.reset(g_menu_new());
  set_status_menu_language("pt-BR");  // until the page tells its language
  GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(status_menu_model_.get()));
  // The menu belongs to no application window, so without this group its "app." items would find
  // no action and stay disabled.
  gtk_widget_insert_action_group(menu, "app", G_ACTION_GROUP(application_.get()));
  // A new widget has a floating reference; sinking it makes status_menu_ the owner, while the
  // popup handler below keeps only a plain pointer.
  status_menu_.reset(G_OBJECT(g_object_ref_sink(menu)));
  g_signal_connect(status_icon, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer menu_widget) {
                     gtk_menu_popup_at_pointer(GTK_MENU(menu_widget), nullptr);
                   }), menu);
  G_GNUC_END_IGNORE_DEPRECATIONS
  status_icon_.reset(G_OBJECT(status_icon));
}

void GtkShell::set_status_menu_language(std::string_view language) {
  // The menu widget follows its model.
  const auto texts = status_menu_texts(language);
  GMenu* model = status_menu_model_.get();
  // Without clearing first, each language change would add two more items to the menu: four after
  // the page's first report.
  g_menu_remove_all(model);
  g_menu_append(model, std::string(texts.show).c_str(), "app.show");
  g_menu_append(model, std::string(texts.quit).c_str(), "app.quit");
}

void GtkShell::write_window_state() {
  // Quitting before any window was built leaves the saved file as it was.
  if (!main_window_) return;
  const auto path = folders_.config / config::kWindowStateFile;
  persistence::WindowStates states;
  states[std::string(context_.main_window.label)] = main_window_->remembered_state();
  // The exception must not pass through the GLib frames that called on_shutdown, and the rest of
  // the shutdown still has to run, so a failed write is only logged.
  try {
    persistence::write_file_atomically(path, persistence::serialise_window_states(states));
  } catch (const std::exception& error) {
    log_.error(kTarget, std::string("could not write the window state: ") + error.what());
  }
}

}  // namespace app_lib::platform::gtk
