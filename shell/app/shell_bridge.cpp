/*
 * Connects the page's messages to the native side. The constructor registers the program commands
 * and plug-ins with one dispatcher; receive() then decodes a message, checks its key and passes it
 * on as a call marked with the current page. Events go the other way through the event hub. When
 * the document changes, what belonged to the old one is dropped.
 */
#include "app/shell_bridge.h"

#include "bridge/page_message.h"
#include "bridge/program_commands.h"

namespace app_lib {

// Members are built in the header's order, not this list's. The dispatcher is declared last and so
// destroyed first, while the hub, resources and stores its commands were given still exist.
ShellBridge::ShellBridge(BridgeServices services)
    : page_(services.page),
      log_(services.log),
      events_(services.page),
      stores_(services.data_folder, services.scheduler, services.io, services.log) {
  bridge::add_program_commands(dispatcher_, services.chat_notifications, services.dock);
  bridge::add_event_plugin(dispatcher_, events_);
  bridge::add_window_plugin(dispatcher_, services.window);
  bridge::add_webview_plugin(dispatcher_, services.window);
  bridge::add_app_plugin(dispatcher_, services.product);
  bridge::add_path_plugin(dispatcher_);
  bridge::add_resources_plugin(dispatcher_, resources_);
  bridge::add_log_plugin(dispatcher_, services.log);
  bridge::add_notification_plugin(dispatcher_, services.notifier);
  bridge::add_process_plugin(dispatcher_, services.process);
  bridge::add_store_plugin(dispatcher_, resources_, stores_);
  // A given updater setup is moved out of `services`, so it must not be read again after this.
  bridge::add_updater_plugin(dispatcher_, resources_, services.page, services.scheduler, services.log,
                             services.updater ? std::move(*services.updater) : bridge::UpdaterPluginSetup::compiled_in(services.product));
}

void ShellBridge::receive(std::string_view message, std::string_view page_key, std::string_view window_label,
                          const bridge::Responder& respond) {
  auto decoded = bridge::decode_page_message(message, page_key);
  // The log gets the detailed reason, while the page gets only the answer text.
  if (const auto* refused = std::get_if<bridge::RefusedMessage>(&decoded)) {
    log_.warn("app_lib::bridge", "refused a bridge message: " + refused->reason);
    respond(bridge::Answer::error(refused->answer));
    return;
  }
  // A reference into `decoded`, whose command and arguments are moved out below; neither may be
  // used after the dispatch.
  auto& request = std::get<bridge::PageRequest>(decoded);
  dispatcher_.dispatch(bridge::Call{std::move(request.command), std::move(request.args), std::string(window_label),
                                    page_.current_page()},
                       respond);
}

// The stores and registered commands are not cleared here, so the next document can use them
// without a new setup.
void ShellBridge::page_changed() {
  page_.next_page();
  events_.clear();
  resources_.clear();
}

std::optional<std::string> ShellBridge::emit(std::string_view event, const nlohmann::json& payload) {
  return events_.emit(event, payload);
}

}  // namespace app_lib
