/*
 * Keeps the page's listeners apart from the shell's own callbacks and feeds both from emit().
 * Native listeners run first; page listeners are then sent a message under the page generation
 * they registered with, so one left from a replaced page gets nothing. Listening also runs the
 * hooks registered for that name.
 */
#include "bridge/event_hub.h"

#include <algorithm>
#include <cctype>

namespace app_lib::bridge {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventHub::listen(std::string event, std::uint32_t handler_callback, PageGeneration page) {
  const auto id = next_id_++;
  // Stored before the hooks run, so a hook that emits `event` reaches the new listener. The name
  // is copied because the loop still compares it.
  listeners_.push_back({event, id, handler_callback, page});
  for (const auto& [name, hook] : listen_hooks_) {
    if (name == event) hook();
  }
  return id;
}

void EventHub::on_page_listen(std::string event, std::function<void()> hook) {
  listen_hooks_.emplace_back(std::move(event), std::move(hook));
}

bool EventHub::has_page_listener(std::string_view event) const {
  return std::ranges::any_of(listeners_, [&](const Listener& l) { return l.event == event && l.page == page_.current_page(); });
}

bool EventHub::unlisten(std::string_view event, std::uint32_t listener_id) {
  const auto before = listeners_.size();
  std::erase_if(listeners_, [&](const Listener& l) { return l.event == event && l.id == listener_id; });
  return listeners_.size() != before;
}

void EventHub::listen_natively(std::string event, std::function<void(const Json& payload)> listener) {
  native_listeners_.emplace_back(std::move(event), std::move(listener));
}

std::optional<std::string> EventHub::emit(std::string_view event, const Json& payload) {
  for (const auto& [name, listener] : native_listeners_) {
    if (name == event) listener(payload);
  }
  // A copy: a listener may unlisten while we deliver.
  const auto listeners = listeners_;
  bool delivered_all = true;
  for (const auto& listener : listeners) {
    if (listener.event != event) continue;
    const Json message = {{"event", listener.event}, {"id", listener.id}, {"payload", payload}};
    // deliver() stands first so that a failure does not short-circuit the rest: if the first of
    // three listeners fails, the other two are still called.
    delivered_all = page_.deliver(listener.page, listener.callback, message) && delivered_all;
  }
  if (!delivered_all) return "the page could not take event " + std::string(event);
  return std::nullopt;
}

}  // namespace app_lib::bridge
