#pragma once
// The compiled-in context the application is built with: configuration, the web bundle table
// and package information.
#include <memory>
#include <string_view>

#include "app/config.h"
#include "bundle/web_bundle.h"

namespace app_lib {

struct PackageInfo {
  std::string_view name;
  std::string_view version;
};

struct Context {
  const config::ProductIdentity& product;
  const config::WindowConfig& main_window;
  bundle::WebBundle bundle;
  PackageInfo package;
};

// Builds the context on a start-up thread with an 8 MiB stack and waits for it. When the
// thread cannot be created: "unable to create thread with 8MiB stack" and start-up stops; when
// building fails: the error on standard error and exit status 101.
std::unique_ptr<Context> materialise_context();

}  // namespace app_lib
