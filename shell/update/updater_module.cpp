// The updater library's entry point (update_module.h): the update service with the compiled-in
// endpoint and key over libcurl, for the running app's version and install folder.
#include <type_traits>

#include "update/curl_http_client.h"
#include "update/update_module.h"
#include "update/updater_service.h"

extern "C" __attribute__((visibility("default"))) void ZIBO_UPDATE_MODULE_ENTRY(
    const app_lib::update::UpdateModuleRequest& request, std::shared_ptr<app_lib::update::UpdateService>& service,
    std::string& error) noexcept {
  using namespace app_lib::update;
  try {
    auto settings = compiled_in_updater_settings(request.current_version, request.executable_name);
    settings.install_folder = request.install_folder;
    service = make_update_service(std::move(settings), std::make_shared<CurlHttpClient>(), request.log);
  } catch (const std::exception& failure) {
    error = failure.what();
  }
}

static_assert(std::is_same_v<decltype(ZIBO_UPDATE_MODULE_ENTRY), app_lib::update::UpdateModuleEntry>);
