#pragma once
#include <webkit2/webkit2.h>

#include "bundle/web_bundle.h"

namespace app_lib::platform::gtk {

// Answers every zibo:// request from the web bundle (never the file system), with the bundle's
// content type and no content-security-policy header. The bundle must outlive the context.
void register_content_scheme(WebKitWebContext* context, const bundle::WebBundle& bundle);

}  // namespace app_lib::platform::gtk
