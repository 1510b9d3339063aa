#include "update/update_module_loader.h"

#include <dlfcn.h>

#include "update/update_error.h"

namespace app_lib::update {

std::shared_ptr<UpdateService> open_update_module(const std::filesystem::path& library,
                                                  const UpdateModuleRequest& request) {
  const auto failed = [&library](const std::string& reason) {
    return UpdateError("could not open the updater library " + library.string() + ": " + reason);
  };
  if (!library.is_absolute()) throw failed("not an absolute path");
  // Never closed (see the header); opening it again only counts a reference.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    throw failed(reason ? reason : "unknown error");
  }
  auto* entry = reinterpret_cast<UpdateModuleEntry*>(dlsym(handle, kUpdateModuleEntry));
  if (!entry) throw failed(std::string("it has no ") + kUpdateModuleEntry + " (a library of another build?)");
  std::shared_ptr<UpdateService> service;
  std::string error;
  entry(request, service, error);
  if (!service) throw failed(error.empty() ? "it made no update service" : error);
  return service;
}

}  // namespace app_lib::update
