#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "bundle/web_bundle.h"
#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

// Tests only (the app started with --automation): requests for paths that start with a prefix
// are not answered until release(), so a test can look at the page as it is before that script
// arrives. Lives as long as the web context it is registered with.
class HeldRequests {
 public:
  explicit HeldRequests(std::string path_prefix) : prefix_(std::move(path_prefix)) {}
  // Answers the requests held so far; later ones are answered at once.
  void release();

 private:
  friend class ContentScheme;
  std::string prefix_;
  const bundle::WebBundle* bundle_ = nullptr;  // the bundle of the scheme it holds for
  std::vector<GObjectPtr<WebKitURISchemeRequest>> held_;
  bool released_ = false;
};

// Answers every zibo:// request from the web bundle (never the file system), with the bundle's
// content type and no content-security-policy header. The bundle (and `held`) must outlive the
// context.
void register_content_scheme(WebKitWebContext* context, const bundle::WebBundle& bundle,
                             HeldRequests* held = nullptr);

}  // namespace app_lib::platform::gtk
