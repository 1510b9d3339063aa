#pragma once
// How answers to callbacks, events and channel messages reach the page's script.
//
// Every document the web view shows is a new page generation. Callback, channel and resource
// ids are a page's own and restart at 1 in the next one, so a message is delivered only while the
// page that asked for it is the one shown, and work a page started stops once it is gone.
#include <atomic>
#include <cstdint>
#include <memory>

#include "bridge/answer.h"

namespace app_lib::bridge {

// Read from any thread.
using CurrentPage = std::atomic<PageGeneration>;

class PageLink {
 public:
  virtual ~PageLink() = default;

  PageGeneration current_page() const { return *current_; }
  // Shared with work on other threads, which may outlive this link.
  std::shared_ptr<const CurrentPage> current_page_cell() const { return current_; }
  // A new document replaced the page.
  void next_page() { ++*current_; }

  // Calls callback `callback_id` of the page of generation `page` with `message`; false, and
  // nothing is delivered, when that page is gone.
  bool deliver(PageGeneration page, std::uint32_t callback_id, const Json& message) {
    return page == current_page() && deliver_to_current_page(callback_id, message);
  }

 protected:
  // False when the page's script cannot be reached.
  virtual bool deliver_to_current_page(std::uint32_t callback_id, const Json& message) = 0;

 private:
  std::shared_ptr<CurrentPage> current_ = std::make_shared<CurrentPage>(1);
};

}  // namespace app_lib::bridge
