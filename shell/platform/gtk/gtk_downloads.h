#pragma once
// Downloads the page starts (saving an attachment, "save all media"): the user chooses where in
// the native file chooser, which opens in their Downloads folder and asks before replacing a
// file; a download nobody placed is cancelled. The page hears how each one ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace app_lib::platform::gtk {

class GtkDownloads {
 public:
  // `download-finished` {name}, `download-cancelled` {name} or `download-failed` {name, message},
  // for the page.
  using Report = std::function<void(std::string_view event, const nlohmann::json& payload)>;

  GtkDownloads(WebKitWebContext* context, GtkWindow* parent, Report report);
  ~GtkDownloads();
  GtkDownloads(const GtkDownloads&) = delete;
  GtkDownloads& operator=(const GtkDownloads&) = delete;

 private:
  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self);
  static void on_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_finished(WebKitDownload* download, gpointer self);

  WebKitWebContext* context_;
  GtkWindow* parent_;
  Report report_;
};

// A file name from the page or the network made safe to offer: the last path segment, no
// control characters, never "." or ".."; "arquivo" when nothing is left.
std::string safe_file_name(std::string_view suggested);

}  // namespace app_lib::platform::gtk
