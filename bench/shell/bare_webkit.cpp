// bare_webkit [--trivial-page] [setting=value ...]: the floor of our stack for the launch
// benchmark. A plain GTK window at 1080x720 with one web view built by the shell's own web view
// setup (engine settings, cache model, background colour), serving the same compiled-in client
// bundle through the same content scheme, and nothing else: no application object, title bar,
// bridge, status icon or log.
//
// --trivial-page loads a one-line static page instead of the client: the engine's own floor, what
// any page costs before its first paint.
//
// Settings given on the command line change that setup, to measure engine settings one at a time
// against the floor: any WebKitSettings property by name ("enable-webgl=false"), "cache-model=" one
// of web-browser, document-browser, document-viewer, and "memory-limit=<MiB>" with
// "memory-poll=<seconds>" (the web process' memory-pressure settings).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/context.h"
#include "platform/gtk/content_scheme.h"
#include "platform/gtk/web_view_setup.h"

namespace {

using app_lib::platform::gtk::GObjectPtr;

bool set_engine_property(GObject* object, const std::string& name, const std::string& text) {
  GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), name.c_str());
  if (!spec) return false;
  GValue value = G_VALUE_INIT;
  g_value_init(&value, spec->value_type);
  if (spec->value_type == G_TYPE_BOOLEAN) {
    g_value_set_boolean(&value, text == "true" || text == "1");
  } else if (spec->value_type == G_TYPE_UINT) {
    g_value_set_uint(&value, static_cast<guint>(std::strtoul(text.c_str(), nullptr, 10)));
  } else if (G_TYPE_IS_ENUM(spec->value_type)) {
    GEnumClass* enums = G_ENUM_CLASS(g_type_class_ref(spec->value_type));
    GEnumValue* found = g_enum_get_value_by_nick(enums, text.c_str());
    if (found) g_value_set_enum(&value, found->value);
    g_type_class_unref(enums);
    if (!found) return false;
  } else {
    g_value_set_string(&value, text.c_str());
  }
  g_object_set_property(object, name.c_str(), &value);
  g_value_unset(&value);
  return true;
}

// Text on the page's own background, in the middle where the paint probe looks: a first paint it
// can tell from the empty window.
constexpr const char* kTrivialPage =
    "<!doctype html><html lang=\"pt-BR\"><body style=\"margin: 0; height: 100vh; display: grid; place-items: center; "
    "background: #fff; font: 24px sans-serif\"><p>Zibo</p></body></html>";

WebKitCacheModel cache_model(const std::string& name) {
  if (name == "web-browser") return WEBKIT_CACHE_MODEL_WEB_BROWSER;
  if (name == "document-browser") return WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
  return WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace app_lib;
  gtk_init(&argc, &argv);
  const auto context = materialise_context();
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/bare-webkit";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/bare-webkit";

  // Memory-pressure settings are given when the context is made: the limit the web process
  // measures itself against, and how often it looks (every 30 s unless told).
  std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)> pressure(
      nullptr, webkit_memory_pressure_settings_free);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool limit = argument.rfind("memory-limit=", 0) == 0, poll = argument.rfind("memory-poll=", 0) == 0;
    if (!limit && !poll) continue;
    if (!pressure) pressure.reset(webkit_memory_pressure_settings_new());
    const std::string value = argument.substr(argument.find('=') + 1);
    if (limit) webkit_memory_pressure_settings_set_memory_limit(pressure.get(), static_cast<guint>(std::stoul(value)));
    if (poll) webkit_memory_pressure_settings_set_poll_interval(pressure.get(), std::stod(value));
  }
  GObjectPtr<WebKitWebContext> web_context;
  if (pressure) {
    GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    web_context.reset(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager.get(),
                                                      "memory-pressure-settings", pressure.get(), nullptr)));
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  if (!web_context) web_context = platform::gtk::new_web_context(data_dir, cache_dir);
  platform::gtk::register_content_scheme(web_context.get(), context->bundle);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), context->main_window.inner_width, context->main_window.inner_height);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  WebKitWebView* view = platform::gtk::new_web_view(web_context.get(), context->main_window.background, false);

  bool trivial_page = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    if (argument == "--trivial-page") {
      trivial_page = true;
      continue;
    }
    if (name == "memory-limit" || name == "memory-poll") continue;
    if (name == "cache-model") {
      webkit_web_context_set_cache_model(web_context.get(), cache_model(value));
    } else if (!set_engine_property(G_OBJECT(webkit_web_view_get_settings(view)), name, value)) {
      std::fprintf(stderr, "bare_webkit: unknown setting %s\n", argument.c_str());
      return 2;
    }
  }

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  const std::string start = std::string(config::kContentOrigin) + "/" + std::string(context->main_window.start_page);
  if (trivial_page) {
    webkit_web_view_load_html(view, kTrivialPage, start.c_str());
  } else {
    webkit_web_view_load_uri(view, start.c_str());
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
