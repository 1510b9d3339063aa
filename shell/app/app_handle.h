#pragma once
// The running application as native modules see it: they emit bridge events through it.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app_lib {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Sends `payload` to every listener of `event`; the error text when delivery failed.
  virtual std::optional<std::string> emit(std::string_view event, const nlohmann::json& payload) = 0;
};

}  // namespace app_lib
