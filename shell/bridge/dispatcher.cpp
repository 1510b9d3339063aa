/*
 * Routes a page's request to the handler registered for its command and turns refusals and
 * exceptions into error answers. Raw text is decoded first and then joins the path of an already
 * decoded call. Names that start with "plugin:" must pass the permission table before their
 * handler is looked up; other names go straight to the program's table.
 */
#include "bridge/dispatcher.h"

#include <memory>

#include "bridge/page_message.h"
#include "bridge/permissions.h"

namespace app_lib::bridge {

// An exception from `handler` passes through this wrapper before anything is answered, so the
// catch in `dispatch` can still report it.
Handler answer_now(std::function<Answer(const Call&)> handler) {
  return [handler = std::move(handler)](const Call& call, Responder respond) { respond(handler(call)); };
}

// Registering a name again replaces its earlier handler.
void Dispatcher::add_program_command(std::string name, Handler handler) {
  program_[std::move(name)] = std::move(handler);
}

void Dispatcher::add_plugin_command(std::string command, Handler handler) {
  plugins_[std::move(command)] = std::move(handler);
}

void Dispatcher::dispatch(std::string_view raw, std::string_view window_label,
                          const Responder& respond) const {
  // No page key is asked for here, so a "key" field in the text is ignored.
  auto decoded = decode_page_message(raw, std::nullopt);
  if (const auto* refused = std::get_if<RefusedMessage>(&decoded)) {
    respond(Answer::error(refused->answer));
    return;
  }
  auto& request = std::get<PageRequest>(decoded);
  dispatch(Call{std::move(request.command), std::move(request.args), std::string(window_label)}, respond);
}

void Dispatcher::dispatch(Call call, const Responder& respond) const {
  // A handler that forgets to answer, or answers twice, must not leave the page waiting or
  // confuse it: exactly one answer leaves here.
  auto answered = std::make_shared<bool>(false);
  // `std::function` copies its target, so the flag is shared: a handler may copy the responder or
  // keep it after `dispatch` returns, and the first answer still blocks later ones. `respond` is
  // captured by copy for the same reason.
  Responder once = [answered, respond](Answer answer) {
    if (*answered) return;
    *answered = true;
    respond(std::move(answer));
  };

  if (!call.command.starts_with("plugin:")) {
    const auto it = program_.find(call.command);
    if (it == program_.end()) {
      once(Answer::error("command " + call.command + " not found"));
      return;
    }
    try {
      it->second(call, once);
    } catch (const std::exception& error) {
      // If the handler answered before it threw, `once` drops this error.
      once(Answer::error(call.command + " failed: " + error.what()));
    }
    return;
  }

  // Checked before the lookup, so a command that is not granted gets the refusal text whether or
  // not a handler is registered for it.
  if (!is_granted(call.command, call.window_label)) {
    once(Answer::error(refusal_text(call.command)));
    return;
  }
  const auto it = plugins_.find(call.command);
  if (it == plugins_.end()) {
    once(Answer::error(call.command + " is not supported on this platform"));
    return;
  }
  try {
    it->second(call, once);
  } catch (const std::exception& error) {
    once(Answer::error(call.command + " failed: " + error.what()));
  }
}

}  // namespace app_lib::bridge
