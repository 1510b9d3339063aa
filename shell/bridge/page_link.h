#pragma once
// How answers to callbacks, events and channel messages reach the page's script.
#include <cstdint>

#include "bridge/answer.h"

namespace app_lib::bridge {

class PageLink {
 public:
  virtual ~PageLink() = default;
  // Calls the page's registered callback `callback_id` with `message`; false when the page is gone.
  virtual bool deliver(std::uint32_t callback_id, const Json& message) = 0;
};

}  // namespace app_lib::bridge
