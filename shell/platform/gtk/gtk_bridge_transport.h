#pragma once
// Carries the bridge between the web view and the shell: the injected script, page requests
// with their replies, and calls back into the page for events and channel messages.
#include <webkit2/webkit2.h>

#include <string>

#include "app/shell_bridge.h"
#include "bridge/page_link.h"

namespace app_lib::platform::gtk {

class GtkBridgeTransport final : public bridge::PageLink {
 public:
  explicit GtkBridgeTransport(WebKitWebView* view);
  ~GtkBridgeTransport() override;
  GtkBridgeTransport(const GtkBridgeTransport&) = delete;
  GtkBridgeTransport& operator=(const GtkBridgeTransport&) = delete;

  // Starts taking requests; the bridge must outlive the transport.
  void attach(ShellBridge& bridge);

 protected:
  bool deliver_to_current_page(std::uint32_t callback_id, const bridge::Json& message) override;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  bool showing_app_page() const;

  WebKitWebView* view_;
  WebKitUserContentManager* content_manager_;  // owned by the view
  ShellBridge* bridge_ = nullptr;
  std::string page_key_;
};

}  // namespace app_lib::platform::gtk
