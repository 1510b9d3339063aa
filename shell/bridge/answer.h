#pragma once
// One request of the page, and its one answer: a JSON value or an error text.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace app_lib::bridge {

using Json = nlohmann::json;

// Which document of the web view a request came from (see PageLink).
using PageGeneration = std::uint64_t;

struct Call {
  std::string command;  // "set_dock_badge" or "plugin:<plugin>|<command>"
  Json args = Json::object();
  std::string window_label;
  PageGeneration page = 1;
};

class Answer {
 public:
  static Answer result(Json value = nullptr) { return Answer(true, std::move(value), {}); }
  static Answer error(std::string text) { return Answer(false, nullptr, std::move(text)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error_text() const { return error_; }

 private:
  Answer(bool ok, Json value, std::string error) : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

// Called exactly once per request, possibly later and from the main loop.
using Responder = std::function<void(Answer)>;

}  // namespace app_lib::bridge
