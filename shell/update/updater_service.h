#pragma once
// The update service over Updater: what the updater library hands the app, and what the unit
// tests drive in-process with a scripted HTTP client.
#include <memory>

#include "persistence/log_sink.h"
#include "update/http_client.h"
#include "update/update_service.h"
#include "update/updater.h"

namespace app_lib::update {

// `log` must outlive the service.
std::shared_ptr<UpdateService> make_update_service(UpdaterSettings settings, std::shared_ptr<HttpClient> http,
                                                   persistence::LogSink& log);

}  // namespace app_lib::update
