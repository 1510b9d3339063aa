#pragma once
// The plug-in commands the shell answers, registered per plug-in. Granted commands that this
// platform does not provide are left unregistered: the dispatcher answers that they are not
// supported here.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/config.h"
#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"
#include "bridge/resource_table.h"
#include "persistence/background_worker.h"
#include "persistence/log_sink.h"
#include "persistence/scheduler.h"
#include "persistence/settings_store.h"
#include "platform/app_window.h"

namespace app_lib::bridge {

void add_event_plugin(Dispatcher& dispatcher, EventHub& events);
void add_window_plugin(Dispatcher& dispatcher, platform::AppWindow& window);
void add_webview_plugin(Dispatcher& dispatcher, platform::AppWindow& window);
void add_app_plugin(Dispatcher& dispatcher, const config::ProductIdentity& product);
void add_path_plugin(Dispatcher& dispatcher);
void add_resources_plugin(Dispatcher& dispatcher, ResourceTable& resources);
void add_log_plugin(Dispatcher& dispatcher, persistence::LogSink& log);

// Settings stores stay open for the life of the process; pages get resource ids for them.
class StoreRegistry {
 public:
  StoreRegistry(std::filesystem::path folder, persistence::Scheduler& scheduler, persistence::Executor io,
                persistence::LogSink& log)
      : folder_(std::move(folder)), scheduler_(scheduler), io_(std::move(io)), log_(log) {}

  // Opens (or returns the open) store at `relative_path` inside the data folder. Throws
  // std::runtime_error for a path that leaves the folder or a file that cannot be read.
  std::shared_ptr<persistence::SettingsStore> open(const std::string& relative_path, bool auto_save);
  std::shared_ptr<persistence::SettingsStore> find(const std::string& relative_path) const;

 private:
  std::filesystem::path resolve(const std::string& relative_path) const;
  std::filesystem::path folder_;
  persistence::Scheduler& scheduler_;
  persistence::Executor io_;
  persistence::LogSink& log_;
  std::map<std::filesystem::path, std::shared_ptr<persistence::SettingsStore>> stores_;
};
void add_store_plugin(Dispatcher& dispatcher, ResourceTable& resources, StoreRegistry& stores);

// The desktop's notification service as the page's notification interface sees it. Neither call
// waits on the service: a slow or missing one must not hold the page's requests up.
class PlainNotifier {
 public:
  virtual ~PlainNotifier() = default;
  // Whether notifications can be shown, as last learnt from the service; nullopt while unknown
  // (the service has not answered yet), which also asks it again in the background.
  virtual std::optional<bool> permission() = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
};
void add_notification_plugin(Dispatcher& dispatcher, PlainNotifier& notifier);

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  virtual void restart() = 0;
  virtual void exit(int code) = 0;
};
void add_process_plugin(Dispatcher& dispatcher, ProcessControl& process);

}  // namespace app_lib::bridge
