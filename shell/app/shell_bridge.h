#pragma once
// Everything behind the page's bridge object: the dispatcher with the program commands and the
// plug-ins, the page's event listeners and open resources. Also the application handle that
// native modules emit events through.
#include <filesystem>
#include <memory>

#include "app/app_handle.h"
#include "app/config.h"
#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"
#include "bridge/page_link.h"
#include "bridge/plugins/plugins.h"
#include "bridge/plugins/updater_plugin.h"
#include "bridge/resource_table.h"
#include "chat_notifications/chat_notifications.h"
#include "dock/dock_tile.h"

namespace app_lib {

struct BridgeServices {
  bridge::PageLink& page;
  platform::AppWindow& window;
  chat_notifications::ChatNotifications& chat_notifications;
  dock::DockTile& dock;
  bridge::PlainNotifier& notifier;
  bridge::ProcessControl& process;
  persistence::LogSink& log;
  persistence::Scheduler& scheduler;
  persistence::Executor io;
  std::filesystem::path data_folder;
  const config::ProductIdentity& product;
  // Where updates come from and go; unset means the compiled-in settings.
  std::optional<bridge::UpdaterPluginSetup> updater = std::nullopt;
};

class ShellBridge final : public AppHandle {
 public:
  explicit ShellBridge(BridgeServices services);

  // A message as the page's script posts it, carrying `page_key`. A message that is malformed
  // or lacks the key is refused with an error answer and logged; it never reaches the dispatcher.
  void receive(std::string_view message, std::string_view page_key, std::string_view window_label,
               const bridge::Responder& respond);
  // A new document in the web view: the old page's listeners and resources are gone, and nothing
  // is delivered to its callbacks and channels any more.
  void page_changed();
  std::optional<std::string> emit(std::string_view event, const nlohmann::json& payload) override;
  // Calls `listener` with the payload of every `event` a page emits.
  void on_page_event(std::string event, std::function<void(const nlohmann::json& payload)> listener) {
    events_.listen_natively(std::move(event), std::move(listener));
  }
  // Calls `hook` each time the page starts listening for `event`.
  void on_page_listen(std::string event, std::function<void()> hook) { events_.on_page_listen(std::move(event), std::move(hook)); }
  bool has_page_listener(std::string_view event) const { return events_.has_page_listener(event); }

  bridge::Dispatcher& dispatcher() { return dispatcher_; }
  bridge::ResourceTable& resources() { return resources_; }

 private:
  bridge::PageLink& page_;
  persistence::LogSink& log_;
  bridge::EventHub events_;
  bridge::ResourceTable resources_;
  bridge::StoreRegistry stores_;
  bridge::Dispatcher dispatcher_;
};

}  // namespace app_lib
