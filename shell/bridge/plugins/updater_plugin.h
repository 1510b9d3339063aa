#pragma once
// "plugin:updater|…": check, download (with progress over a channel), install, and
// download_and_install. The network and disk work runs on a worker thread; answers, channel
// messages and resource ids are handled back on the main thread through the scheduler. The
// update service itself is opened on the worker by the first command that needs it.
#include <functional>
#include <memory>

#include "app/config.h"
#include "bridge/dispatcher.h"
#include "bridge/page_link.h"
#include "bridge/resource_table.h"
#include "persistence/background_worker.h"
#include "persistence/log_sink.h"
#include "persistence/scheduler.h"
#include "update/update_service.h"

namespace app_lib::bridge {

struct UpdaterPluginSetup {
  // Makes the update service; runs on the worker, once it succeeds. Throws UpdateError, which
  // fails the command that asked (the next command tries again).
  std::function<std::shared_ptr<update::UpdateService>(persistence::LogSink& log)> open_service;
  persistence::Executor worker;  // empty: a thread of the plug-in's own

  // The updater library beside the running executable, for this product's version.
  static UpdaterPluginSetup compiled_in(const config::ProductIdentity& product);
};

// `main_thread` must accept timers from any thread (the GLib main loop does).
void add_updater_plugin(Dispatcher& dispatcher, ResourceTable& resources, PageLink& page,
                        persistence::Scheduler& main_thread, persistence::LogSink& log, UpdaterPluginSetup setup);

}  // namespace app_lib::bridge
