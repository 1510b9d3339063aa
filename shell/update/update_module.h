#pragma once
// The contract between the app and the updater library, libzibo-updater.so, which sits beside the
// executable (in the build folder and in a release folder alike). The library carries the update
// service with libcurl, libsodium and libarchive, so the app opens it on its first update command
// instead of loading those libraries, and everything they pull in, before its window.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "persistence/log_sink.h"
#include "update/update_service.h"

namespace app_lib::update {

inline constexpr std::string_view kUpdateModuleFile = "libzibo-updater.so";

struct UpdateModuleRequest {
  std::string current_version;
  std::string executable_name;
  std::filesystem::path install_folder;  // the folder the running executable was started from
  persistence::LogSink& log;             // outlives the service
};

// The library's one entry point: fills `service`, or `error` with why it could not. The name
// carries the contract's version, so a library built against another contract is refused by name
// instead of being called wrongly; change both together.
#define ZIBO_UPDATE_MODULE_ENTRY zibo_update_module_open_v1
#define ZIBO_UPDATE_MODULE_QUOTE(name) #name
#define ZIBO_UPDATE_MODULE_NAME(name) ZIBO_UPDATE_MODULE_QUOTE(name)
inline constexpr const char* kUpdateModuleEntry = ZIBO_UPDATE_MODULE_NAME(ZIBO_UPDATE_MODULE_ENTRY);
using UpdateModuleEntry = void(const UpdateModuleRequest& request, std::shared_ptr<UpdateService>& service,
                               std::string& error) noexcept;

}  // namespace app_lib::update
