#pragma once
// Downloads the page starts (saving an attachment, "save all media"): the user chooses where in
// the native file chooser, which opens in their Downloads folder and asks before replacing a
// file; a download nobody placed is cancelled. The page hears how each one ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

class GtkDownloads {
 public:
  // `download-finished` {name}, `download-cancelled` {name} or `download-failed` {name, message},
  // for the page.
  using Report = std::function<void(std::string_view event, const nlohmann::json& payload)>;

  GtkDownloads(WebKitWebContext* context, GtkWindow* parent, Report report);
  // Choosers still open are dismissed as by dismiss_choosers().
  ~GtkDownloads();
  GtkDownloads(const GtkDownloads&) = delete;
  GtkDownloads& operator=(const GtkDownloads&) = delete;

  // Closes every open chooser without asking: its download is cancelled and the page told at
  // once. For a quit, and when the window the choosers belong to is closed.
  void dismiss_choosers();

 private:
  // A download that waits for the user to say where it goes, and the chooser asking.
  struct Choice {
    GtkDownloads* downloads;
    GObjectPtr<WebKitDownload> download;
    GtkWidget* chooser;  // a top-level window: destroyed explicitly
  };

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self);
  static void on_response(GtkDialog*, gint response, gpointer choice);
  static void on_parent_hidden(GtkWidget*, gpointer self);
  static void on_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_finished(WebKitDownload* download, gpointer self);

  void open_chooser(WebKitDownload* download, const char* name);
  std::unique_ptr<Choice> take_choice(const Choice* choice);
  void forget(WebKitDownload* download);

  WebKitWebContext* context_;
  GtkWindow* parent_;
  Report report_;
  // Every download under way: its signals reach this object, so it lets go of them when it goes.
  std::vector<GObjectPtr<WebKitDownload>> downloads_;
  std::vector<std::unique_ptr<Choice>> choices_;
};

}  // namespace app_lib::platform::gtk
