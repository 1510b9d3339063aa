#pragma once
// Event listeners registered by the page ("plugin:event|listen") and delivery of emitted
// events to every listener of that name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/answer.h"
#include "bridge/page_link.h"

namespace app_lib::bridge {

// Letters, digits, "-", "/", ":" and "_"; not empty.
bool is_valid_event_name(std::string_view name);

class EventHub {
 public:
  explicit EventHub(PageLink& page) : page_(page) {}

  // Returns the listener id. The listener hears events only while `page` is shown.
  std::uint32_t listen(std::string event, std::uint32_t handler_callback, PageGeneration page);
  bool unlisten(std::string_view event, std::uint32_t listener_id);
  // The shell's own listener: hears every emit of `event`, the page's included ("plugin:event|emit").
  void listen_natively(std::string event, std::function<void(const Json& payload)> listener);
  // Calls `hook` each time a page starts listening for `event`.
  void on_page_listen(std::string event, std::function<void()> hook);
  bool has_page_listener(std::string_view event) const;

  // Delivers {event, id, payload} to every listener of `event`; an event without listeners is
  // dropped. Returns an error text when a delivery to the page failed.
  std::optional<std::string> emit(std::string_view event, const Json& payload);
  // A new page starts without listeners (the shell's own stay).
  void clear() { listeners_.clear(); }

 private:
  struct Listener {
    std::string event;
    std::uint32_t id;
    std::uint32_t callback;
    PageGeneration page;
  };
  PageLink& page_;
  std::uint32_t next_id_ = 1;
  std::vector<Listener> listeners_;
  std::vector<std::pair<std::string, std::function<void(const Json&)>>> native_listeners_;
  std::vector<std::pair<std::string, std::function<void()>>> listen_hooks_;
};

}  // namespace app_lib::bridge
