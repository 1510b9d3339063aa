#pragma once
// The engine settings of the app's one web view and its context, in one place: the shell builds
// its view with them, and the launch benchmark's bare window uses exactly the same, so the two
// differ only by what the shell adds around the view.
#include <webkit2/webkit2.h>

#include <string>

#include "app/config.h"
#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

// A web context whose browser storage (local storage, cookies) and caches live in the given
// folders, tuned for one long-lived document.
GObjectPtr<WebKitWebContext> new_web_context(const std::string& data_dir, const std::string& cache_dir);

// A web view in the context, painted in `background` until the page paints, with the app's
// engine settings. The view is floating: adding it to a container takes it.
WebKitWebView* new_web_view(WebKitWebContext* context, const config::Rgba& background,
                            bool controlled_by_automation);

}  // namespace app_lib::platform::gtk
