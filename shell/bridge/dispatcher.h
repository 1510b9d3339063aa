#pragma once
// Decodes a page's request and routes it: program commands by exact name, plug-in commands
// through the permission table to their plug-in. Every request gets exactly one answer.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/answer.h"

namespace app_lib::bridge {

using Handler = std::function<void(const Call&, Responder)>;

// A handler that answers at once.
Handler answer_now(std::function<Answer(const Call&)> handler);

class Dispatcher {
 public:
  void add_program_command(std::string name, Handler handler);
  // `command` is the full name, "plugin:store|load".
  void add_plugin_command(std::string command, Handler handler);

  // `raw` is a request as JSON text, {"cmd": text, "args": object (optional)}, decoded as a page
  // message without the page key.
  void dispatch(std::string_view raw, std::string_view window_label, const Responder& respond) const;
  void dispatch(Call call, const Responder& respond) const;

 private:
  std::map<std::string, Handler, std::less<>> program_;
  std::map<std::string, Handler, std::less<>> plugins_;
};

}  // namespace app_lib::bridge
