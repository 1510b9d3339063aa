#include "platform/gtk/gtk_downloads.h"

#include <algorithm>
#include <string>

#include "persistence/safe_file_name.h"

namespace app_lib::platform::gtk {
namespace {

// The name the page suggested for each download, kept on the download object for the end
// reports: the page knows its downloads by that name, not by the cleaned one offered for saving.
constexpr const char* kNameKey = "zibo-download-name";
// Set once the page has heard how a download ended, so it never hears twice.
constexpr const char* kReportedKey = "zibo-download-reported";

std::string name_of(WebKitDownload* download) {
  const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kNameKey));
  return name ? name : "arquivo";
}

bool first_report(WebKitDownload* download) {
  if (g_object_get_data(G_OBJECT(download), kReportedKey)) return false;
  g_object_set_data(G_OBJECT(download), kReportedKey, GINT_TO_POINTER(1));
  return true;
}

std::string downloads_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder ? folder : g_get_home_dir();
}

}  // namespace

GtkDownloads::GtkDownloads(WebKitWebContext* context, GtkWindow* parent, Report report)
    : context_(context), parent_(parent), report_(std::move(report)) {
  g_signal_connect(context_, "download-started", G_CALLBACK(on_started), this);
  // A chooser belongs to the window it was opened over: closing that window dismisses it.
  g_signal_connect(parent_, "hide", G_CALLBACK(on_parent_hidden), this);
}

GtkDownloads::~GtkDownloads() {
  dismiss_choosers();
  g_signal_handlers_disconnect_by_data(parent_, this);
  g_signal_handlers_disconnect_by_data(context_, this);
  for (const auto& download : downloads_) g_signal_handlers_disconnect_by_data(download.get(), this);
}

void GtkDownloads::dismiss_choosers() {
  auto choices = std::move(choices_);
  choices_.clear();
  for (const auto& choice : choices) {
    g_signal_handlers_disconnect_by_data(choice->chooser, choice.get());
    gtk_widget_destroy(choice->chooser);
    WebKitDownload* download = choice->download.get();
    // Told now: on the way out the main loop may not run again to deliver WebKit's own report.
    if (first_report(download)) report_("download-cancelled", {{"name", name_of(download)}});
    webkit_download_cancel(download);
  }
}

void GtkDownloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  downloads->downloads_.emplace_back(WEBKIT_DOWNLOAD(g_object_ref(download)));
  // Nothing is written over without asking: the chooser asks, and WebKit refuses otherwise.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean GtkDownloads::on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self) {
  const char* suggested = suggested_name ? suggested_name : "";
  g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(suggested), g_free);
  static_cast<GtkDownloads*>(self)->open_chooser(download, persistence::safe_file_name(suggested).c_str());
  // The destination is set once the user answers; until then the download waits.
  return TRUE;
}

void GtkDownloads::open_chooser(WebKitDownload* download, const char* name) {
  // Answered through its "response" signal, never a nested main loop: a quit, a signal or the
  // window's close must not wait for the user to dismiss it.
  GtkWidget* chooser = gtk_file_chooser_dialog_new("Salvar arquivo", parent_, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                   "_Cancelar", GTK_RESPONSE_CANCEL, "_Salvar", GTK_RESPONSE_ACCEPT,
                                                   nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), downloads_folder().c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
  // Modal for the window manager, but in a window group of its own: GTK's modal grab would
  // otherwise drop the main window's close request and key presses while the chooser is open.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(chooser));
  g_object_unref(group);
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  // The application's shortcuts (Quit) work in its windows only.
  if (GtkApplication* application = gtk_window_get_application(parent_)) {
    gtk_window_set_application(GTK_WINDOW(chooser), application);
  }

  auto choice = std::make_unique<Choice>(
      Choice{.downloads = this, .download = GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download))),
             .chooser = chooser});
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), choice.get());
  choices_.push_back(std::move(choice));
  gtk_window_present(GTK_WINDOW(chooser));
}

std::unique_ptr<GtkDownloads::Choice> GtkDownloads::take_choice(const Choice* choice) {
  const auto it = std::find_if(choices_.begin(), choices_.end(),
                               [choice](const std::unique_ptr<Choice>& open) { return open.get() == choice; });
  if (it == choices_.end()) return nullptr;
  auto taken = std::move(*it);
  choices_.erase(it);
  return taken;
}

void GtkDownloads::on_response(GtkDialog*, gint response, gpointer data) {
  const auto* open = static_cast<const Choice*>(data);
  const auto choice = open->downloads->take_choice(open);
  if (!choice) return;
  g_signal_handlers_disconnect_by_data(choice->chooser, data);
  gchar* uri = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(choice->chooser)) : nullptr;
  gtk_widget_destroy(choice->chooser);

  WebKitDownload* download = choice->download.get();
  if (!uri) {
    webkit_download_cancel(download);
    return;
  }
  // The chooser has asked about an existing file by now: replacing it is what the user chose.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

void GtkDownloads::on_parent_hidden(GtkWidget*, gpointer self) { static_cast<GtkDownloads*>(self)->dismiss_choosers(); }

void GtkDownloads::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  if (!first_report(download)) return;
  // Cancelling the chooser is a choice, not a failure.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    downloads->report_("download-cancelled", {{"name", name_of(download)}});
    return;
  }
  downloads->report_("download-failed", {{"name", name_of(download)}, {"message", error ? error->message : ""}});
}

void GtkDownloads::on_finished(WebKitDownload* download, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  // After "failed" too, and always the last signal of a download.
  if (first_report(download)) downloads->report_("download-finished", {{"name", name_of(download)}});
  downloads->forget(download);
}

void GtkDownloads::forget(WebKitDownload* download) {
  g_signal_handlers_disconnect_by_data(download, this);
  std::erase_if(downloads_, [download](const GObjectPtr<WebKitDownload>& held) { return held.get() == download; });
}

}  // namespace app_lib::platform::gtk
