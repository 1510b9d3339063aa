/*
 * Carries messages between the page's script and the ShellBridge. The constructor injects the
 * bridge script, with this transport's key filled in, at the start of each top-frame document;
 * attach must follow before messages are received. on_message hands the page's text to the bridge
 * with a callback for the reply, and deliver_to_current_page sends the other way by evaluating
 * script. Both directions first check that an app page is showing.
 */
#include "platform/gtk/gtk_bridge_transport.h"

#include <memory>

#include "app/config.h"
#include "bridge/bridge_script.h"

namespace app_lib::platform::gtk {
namespace {

// Joins four 32-bit random numbers as decimal digits, so the key can be put into the script text
// without escaping.
std::string random_key() {
  std::string key;
  for (int i = 0; i < 4; ++i) key += std::to_string(g_random_int());
  return key;
}

struct ReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};

}  // namespace

GtkBridgeTransport::GtkBridgeTransport(WebKitWebView* view)
    : view_(view), content_manager_(webkit_web_view_get_user_content_manager(view)), page_key_(random_key()) {
  std::string script(bridge::kBridgeScript);
  // The script must contain the placeholder: otherwise find returns npos and replace throws
  // std::out_of_range. Only the first occurrence is filled in.
  script.replace(script.find(bridge::kPageKeyPlaceholder), bridge::kPageKeyPlaceholder.size(), page_key_);
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager_, user_script);
  webkit_user_script_unref(user_script);
}

GtkBridgeTransport::~GtkBridgeTransport() {
  // The handlers were connected with this as their data, so matching on it removes them without
  // stored ids. A signal left connected would call into a destroyed object.
  g_signal_handlers_disconnect_by_data(content_manager_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void GtkBridgeTransport::attach(ShellBridge& bridge) {
  bridge_ = &bridge;
  const std::string name(bridge::kMessageHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, name.c_str(), nullptr);
  // The detail after the double colon limits the signal to messages for this handler name.
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(content_manager_, signal.c_str(), G_CALLBACK(on_message), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

bool GtkBridgeTransport::showing_app_page() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // The slash ends the origin, so a longer host name that merely begins with the same characters
  // does not match.
  const std::string origin = std::string(config::kContentOrigin) + "/";
  return uri && std::string_view(uri).starts_with(origin);
}

gboolean GtkBridgeTransport::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                        gpointer self) {
  auto* transport = static_cast<GtkBridgeTransport*>(self);
  if (!transport->bridge_ || !transport->showing_app_page() || !jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "the bridge is only for the app's own pages");
    return TRUE;
  }
  g_autofree char* text = jsc_value_to_string(value);

  // The reply may come later (disk, network): keep it and the page's context until then.
  std::shared_ptr<WebKitScriptMessageReply> held(webkit_script_message_reply_ref(reply), ReplyUnref{});
  std::shared_ptr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), g_object_unref);
  // Shared by all copies of respond, so the first answer wins: if receive answers and then throws,
  // the error from the catch below is dropped.
  auto answered = std::make_shared<bool>(false);
  auto respond = [held, context, answered](bridge::Answer answer) {
    if (*answered) return;
    *answered = true;
    if (!answer.ok()) {
      webkit_script_message_reply_return_error_message(held.get(), answer.error_text().c_str());
      return;
    }
    // Invalid UTF-8 is replaced because dump would otherwise throw, and a late answer runs outside
    // the try block below.
    const std::string json = answer.value().dump(-1, ' ', /*ensure_ascii=*/false,
                                                 bridge::Json::error_handler_t::replace);
    JSCValue* result = jsc_value_new_string(context.get(), json.c_str());
    webkit_script_message_reply_return_value(held.get(), result);
    g_object_unref(result);
  };
  // Nothing a page sends may end the app: whatever escapes the bridge is answered as an error.
  try {
    transport->bridge_->receive(text, transport->page_key_, config::kMainWindow.label, respond);
  } catch (const std::exception&) {
    respond(bridge::Answer::error("the bridge could not handle the request"));
  }
  // TRUE tells WebKit that the message is handled here, even when the reply comes later.
  return TRUE;
}

void GtkBridgeTransport::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* transport = static_cast<GtkBridgeTransport*>(self);
  // At commit the view switches to the new page; earlier stages of a load still belong to the old
  // one.
  if (event == WEBKIT_LOAD_COMMITTED && transport->bridge_) transport->bridge_->page_changed();
}

bool GtkBridgeTransport::deliver_to_current_page(std::uint32_t callback_id, const bridge::Json& message) {
  if (!showing_app_page()) return false;
  // ASCII-only JSON is also a valid script expression.
  const std::string script = "window.__ZIBO_BRIDGE__ && window.__ZIBO_BRIDGE__.__deliver(" +
                             std::to_string(callback_id) + ", " +
                             message.dump(-1, ' ', /*ensure_ascii=*/true, bridge::Json::error_handler_t::replace) + ")";
  // No completion callback is passed, so true means the script was handed to the view, not that
  // the page ran it.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

}  // namespace app_lib::platform::gtk
