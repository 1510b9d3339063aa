// bare_webkit: the floor of our stack for the launch benchmark. A plain GTK window at 1080x720
// with one web view built by the shell's own web view setup (engine settings, cache model,
// background colour), serving the same compiled-in client bundle through the same content
// scheme, and nothing else: no application object, title bar, bridge, status icon or log.
#include <gtk/gtk.h>

#include <string>

#include "app/context.h"
#include "platform/gtk/content_scheme.h"
#include "platform/gtk/web_view_setup.h"

int main(int argc, char** argv) {
  using namespace app_lib;
  gtk_init(&argc, &argv);
  const auto context = materialise_context();
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/bare-webkit";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/bare-webkit";
  const auto web_context = platform::gtk::new_web_context(data_dir, cache_dir);
  platform::gtk::register_content_scheme(web_context.get(), context->bundle);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), context->main_window.inner_width, context->main_window.inner_height);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  WebKitWebView* view = platform::gtk::new_web_view(web_context.get(), context->main_window.background, false);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  const std::string start = std::string(config::kContentOrigin) + "/" + std::string(context->main_window.start_page);
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
