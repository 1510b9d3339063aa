#pragma once
// "plugin:updater|…": check, download (with progress over a channel), install, and
// download_and_install. The network and disk work runs on a worker thread; answers, channel
// messages and resource ids are handled back on the main thread through the scheduler.
#include <memory>

#include "app/config.h"
#include "bridge/dispatcher.h"
#include "bridge/page_link.h"
#include "bridge/resource_table.h"
#include "persistence/background_worker.h"
#include "persistence/log_sink.h"
#include "persistence/scheduler.h"
#include "update/http_client.h"
#include "update/updater.h"

namespace app_lib::bridge {

struct UpdaterPluginSetup {
  update::UpdaterSettings settings;
  std::shared_ptr<update::HttpClient> http;  // null: libcurl
  persistence::Executor worker;              // empty: a thread of the plug-in's own

  // The compiled-in endpoint and key, libcurl, and the folder of the running executable.
  static UpdaterPluginSetup compiled_in(const config::ProductIdentity& product);
};

// `main_thread` must accept timers from any thread (the GLib main loop does).
void add_updater_plugin(Dispatcher& dispatcher, ResourceTable& resources, PageLink& page,
                        persistence::Scheduler& main_thread, persistence::LogSink& log, UpdaterPluginSetup setup);

}  // namespace app_lib::bridge
