#include "platform/gtk/gtk_downloads.h"

namespace app_lib::platform::gtk {
namespace {

// The name each download was given, kept on the download object for the end reports.
constexpr const char* kNameKey = "zibo-download-name";

std::string name_of(WebKitDownload* download) {
  const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kNameKey));
  return name ? name : "arquivo";
}

std::string downloads_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder ? folder : g_get_home_dir();
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (const char c : suggested)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name.push_back(c);
  if (name.empty() || name == "." || name == "..") return "arquivo";
  return name;
}

GtkDownloads::GtkDownloads(WebKitWebContext* context, GtkWindow* parent, Report report)
    : context_(context), parent_(parent), report_(std::move(report)) {
  g_signal_connect(context_, "download-started", G_CALLBACK(on_started), this);
}

GtkDownloads::~GtkDownloads() { g_signal_handlers_disconnect_by_data(context_, this); }

void GtkDownloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  // Nothing is written over without asking: the chooser asks, and WebKit refuses otherwise.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean GtkDownloads::on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  const std::string name = safe_file_name(suggested_name ? suggested_name : "");
  g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(name.c_str()), g_free);

  GtkWidget* chooser = gtk_file_chooser_dialog_new("Salvar arquivo", downloads->parent_, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                   "_Cancelar", GTK_RESPONSE_CANCEL, "_Salvar", GTK_RESPONSE_ACCEPT,
                                                   nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), downloads_folder().c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
  const bool accepted = gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT;
  gchar* uri = accepted ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(chooser)) : nullptr;
  gtk_widget_destroy(chooser);

  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The chooser has asked about an existing file by now: replacing it is what the user chose.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void GtkDownloads::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  // "finished" follows either way: it reports nothing more.
  g_object_set_data(G_OBJECT(download), "zibo-download-failed", GINT_TO_POINTER(1));
  // Cancelling the chooser is a choice, not a failure.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    downloads->report_("download-cancelled", {{"name", name_of(download)}});
    return;
  }
  downloads->report_("download-failed", {{"name", name_of(download)}, {"message", error ? error->message : ""}});
}

void GtkDownloads::on_finished(WebKitDownload* download, gpointer self) {
  auto* downloads = static_cast<GtkDownloads*>(self);
  if (g_object_get_data(G_OBJECT(download), "zibo-download-failed")) return;
  downloads->report_("download-finished", {{"name", name_of(download)}});
}

}  // namespace app_lib::platform::gtk
