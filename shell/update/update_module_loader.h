#pragma once
// Opens the updater library (update_module.h) and asks it for the update service.
#include <filesystem>
#include <memory>

#include "update/update_module.h"

namespace app_lib::update {

// `library` is an absolute path, so nothing is searched for. The library stays loaded for the
// rest of the process: the service and the objects it hands out run its code for as long as
// anyone holds them. Throws UpdateError naming the library and the reason when it is missing, not
// a library, of another contract, or cannot make the service.
std::shared_ptr<UpdateService> open_update_module(const std::filesystem::path& library,
                                                  const UpdateModuleRequest& request);

}  // namespace app_lib::update
