#include "platform/gtk/content_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"

namespace app_lib::platform::gtk {
namespace {

void answer(WebKitURISchemeRequest* request, const bundle::WebBundle& bundle) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<bundle::Response> response;
  try {
    response = bundle.serve(path ? path : "/");
  } catch (const std::exception&) {
    response.reset();
  }
  if (!response) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not in the web bundle");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }

  // The body moves into GLib, which frees it with the stream.
  auto body = std::make_unique<std::vector<std::uint8_t>>(std::move(response->body));
  const auto size = static_cast<gint64>(body->size());
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      body.get());
  body.release();
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* scheme_response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(scheme_response, 200, "OK");
  const std::string content_type(response->content_type);
  webkit_uri_scheme_response_set_content_type(scheme_response, content_type.c_str());
  // Also as a header, so that fetch() in the page sees the type like any HTTP response.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(size).c_str());
  webkit_uri_scheme_response_set_http_headers(scheme_response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, scheme_response);
  g_object_unref(scheme_response);
  g_object_unref(stream);
}

}  // namespace

// What the scheme's callback is given.
class ContentScheme {
 public:
  ContentScheme(const bundle::WebBundle& bundle, HeldRequests* held) : bundle_(bundle), held_(held) {
    if (held_) held_->bundle_ = &bundle_;
  }

  static void on_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<ContentScheme*>(self)->serve(request);
  }

 private:
  void serve(WebKitURISchemeRequest* request) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (held_ && !held_->released_ && path && std::string_view(path).starts_with(held_->prefix_)) {
      held_->held_.emplace_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
      return;
    }
    answer(request, bundle_);
  }

  const bundle::WebBundle& bundle_;
  HeldRequests* held_;
};

void HeldRequests::release() {
  released_ = true;
  auto due = std::move(held_);
  if (bundle_) {
    for (const auto& request : due) answer(request.get(), *bundle_);
  }
}

void register_content_scheme(WebKitWebContext* context, const bundle::WebBundle& bundle, HeldRequests* held) {
  const std::string scheme(config::kContentScheme);
  // The context owns the handler from here and deletes it with itself.
  auto handler = std::make_unique<ContentScheme>(bundle, held);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), ContentScheme::on_request, handler.release(),
                                         [](gpointer self) { delete static_cast<ContentScheme*>(self); });
  // A secure origin, so that pages get the platform features reserved to secure contexts
  // (crypto.randomUUID, clipboard, microphone) and may call the work service with CORS.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace app_lib::platform::gtk
