#include "platform/gtk/web_view_setup.h"

namespace app_lib::platform::gtk {

GObjectPtr<WebKitWebContext> new_web_context(const std::string& data_dir, const std::string& cache_dir) {
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  // One document for the life of the process, served from memory: no page cache, small caches.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

WebKitWebView* new_web_view(WebKitWebContext* context, const config::Rgba& background,
                            bool controlled_by_automation) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "is-controlled-by-automation", controlled_by_automation, nullptr));
  const GdkRGBA colour{background.red / 255.0, background.green / 255.0, background.blue / 255.0,
                       background.alpha / 255.0};
  webkit_web_view_set_background_color(view, &colour);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);  // microphone for audio messages
  // Under automation the microphone is WebKit's generated one, so recording can be tested headless.
  webkit_settings_set_enable_mock_capture_devices(settings, controlled_by_automation);
  webkit_settings_set_enable_developer_extras(settings, controlled_by_automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  // No GPU on most of our machines: software compositing roughly halves the web process' memory.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return view;
}

}  // namespace app_lib::platform::gtk
