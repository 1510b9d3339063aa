// The plug-ins that answer from the shell's own facts: app, path, resources, log, notification
// and process.
#include <filesystem>

#include "bridge/arguments.h"
#include "bridge/plugins/plugins.h"

namespace app_lib::bridge {
namespace fs = std::filesystem;

// The values are turned into JSON at registration and each handler owns its copy, so `product` is
// not read again when a page asks.
void add_app_plugin(Dispatcher& dispatcher, const config::ProductIdentity& product) {
  auto constant = [&](const char* name, Json value) {
    dispatcher.add_plugin_command(std::string("plugin:app|") + name,
                                  answer_now([value = std::move(value)](const Call&) { return Answer::result(value); }));
  };
  constant("name", std::string(product.product_name));
  constant("version", std::string(product.version));
  constant("identifier", std::string(product.bundle_identifier));
  constant("shell_version", std::string(product.version));
  constant("supports_multiple_windows", false);
  constant("bundle_type", nullptr);  // not installed from a package this build knows of
}

void add_path_plugin(Dispatcher& dispatcher) {
  // Registers a command that takes one "path" text and answers with what `body` makes of it. The
  // helper's reference to the dispatcher is used only during registration; the handler itself owns
  // `body`. These bodies work on the text of the path alone and do not look at the disk.
  auto text_command = [&](const char* name, std::function<Json(const fs::path&)> body) {
    dispatcher.add_plugin_command(std::string("plugin:path|") + name, answer_now([body = std::move(body)](const Call& call) {
      auto path = required_string(call, "path");
      if (auto* error = std::get_if<ArgumentError>(&path)) return Answer::error(error->text);
      return Answer::result(body(fs::path(std::get<std::string>(path))));
    }));
  };
  // A path that ends in a separator has an empty file name: "/a/b/" gives "", and its dirname is
  // "/a/b".
  text_command("basename", [](const fs::path& p) { return Json(p.filename().string()); });
  text_command("dirname", [](const fs::path& p) { return Json(p.parent_path().string()); });
  text_command("extname", [](const fs::path& p) {
    const auto extension = p.extension().string();
    // The extension comes with its dot, which is cut off: "a.tar.gz" gives "gz". The empty case is
    // kept apart because `substr(1)` throws on an empty text.
    return Json(extension.empty() ? extension : extension.substr(1));
  });
  text_command("is_absolute", [](const fs::path& p) { return Json(p.is_absolute()); });
  text_command("normalize", [](const fs::path& p) { return Json(p.lexically_normal().string()); });

  // Joins the parts from left to right and then resolves "." and ".." in the text: "a", "..", "b"
  // gives "b". One part that is not a text refuses the whole call.
  auto join_paths = [](const Call& call, bool absolute) -> Answer {
    const auto paths = call.args.find("paths");
    if (paths == call.args.end() || !paths->is_array()) return Answer::error(argument_error(call, "paths", "expected a list of texts"));
    // Resolving starts at the process's working directory, read anew on each call, so an empty
    // list gives that directory. Joining an empty list gives an empty text.
    fs::path joined = absolute ? fs::current_path() : fs::path();
    for (const auto& part : *paths) {
      if (!part.is_string()) return Answer::error(argument_error(call, "paths", "expected a list of texts"));
      // An absolute part replaces what was joined before it: "a" followed by "/b" gives "/b".
      joined /= part.get<std::string>();
    }
    return Answer::result(joined.lexically_normal().string());
  };
  dispatcher.add_plugin_command("plugin:path|join", answer_now([join_paths](const Call& c) { return join_paths(c, false); }));
  dispatcher.add_plugin_command("plugin:path|resolve", answer_now([join_paths](const Call& c) { return join_paths(c, true); }));
}

void add_resources_plugin(Dispatcher& dispatcher, ResourceTable& resources) {
  dispatcher.add_plugin_command("plugin:resources|close", answer_now([&resources](const Call& call) {
    auto rid = required_id(call, "rid");
    if (auto* error = std::get_if<ArgumentError>(&rid)) return Answer::error(error->text);
    // Closing an id that the table does not accept is an error for the page, unlike removing an
    // unknown event listener.
    if (!resources.close(std::get<std::uint32_t>(rid))) {
      return Answer::error("no resource with id " + std::to_string(std::get<std::uint32_t>(rid)));
    }
    return Answer::result();
  }));
}

void add_log_plugin(Dispatcher& dispatcher, persistence::LogSink& log) {
  dispatcher.add_plugin_command("plugin:log|log", answer_now([&log](const Call& call) {
    const auto level_arg = call.args.find("level");
    // The range is checked on the wide type before the cast to `LogLevel` below, so 0, 6 or a
    // fraction such as 2.5 is refused and does not become an enum value.
    if (level_arg == call.args.end() || !level_arg->is_number_integer() || level_arg->get<long long>() < 1 ||
        level_arg->get<long long>() > 5) {
      return Answer::error(argument_error(call, "level", "expected 1 (trace) to 5 (error)"));
    }
    auto message = required_string(call, "message");
    if (auto* error = std::get_if<ArgumentError>(&message)) return Answer::error(error->text);
    // "webview:" and the calling place in the page's script, when known.
    std::string target = "webview";
    // The location is optional: if it is missing, empty or not a text, the target stays "webview"
    // and the message is still logged.
    if (const auto location = call.args.find("location"); location != call.args.end() && location->is_string() &&
                                                          !location->get_ref<const std::string&>().empty()) {
      target += ":" + location->get<std::string>();
    }
    log.write(static_cast<persistence::LogLevel>(level_arg->get<long long>()), target, std::get<std::string>(message));
    return Answer::result();
  }));
}

void add_notification_plugin(Dispatcher& dispatcher, PlainNotifier& notifier) {
  // Answered from the last known state: unknown is null here, and "prompt" (the page's "default")
  // below, so the page asks again later instead of taking a slow service for a refusal.
  dispatcher.add_plugin_command("plugin:notification|is_permission_granted", answer_now([&notifier](const Call&) {
    // Read once into a local, because `permission` may start a background query and could give a
    // different result on a second call.
    const auto permission = notifier.permission();
    return Answer::result(permission ? Json(*permission) : Json(nullptr));
  }));
  // Both commands below use this handler, so requesting permission only reports the last known
  // state and does not wait for a decision.
  auto state = [&notifier](const Call&) {
    const auto permission = notifier.permission();
    return Answer::result(!permission ? "prompt" : *permission ? "granted" : "denied");
  };
  dispatcher.add_plugin_command("plugin:notification|request_permission", answer_now(state));
  dispatcher.add_plugin_command("plugin:notification|permission_state", answer_now(state));
  dispatcher.add_plugin_command("plugin:notification|notify", answer_now([&notifier](const Call& call) {
    const auto options = call.args.find("options");
    // The title and body sit inside "options", which is how the page's notification class sends
    // them.
    if (options == call.args.end() || !options->is_object()) {
      return Answer::error(argument_error(call, "options", "expected an object with a title"));
    }
    const auto title = options->find("title");
    if (title == options->end() || !title->is_string()) {
      return Answer::error(argument_error(call, "options", "the title must be a text"));
    }
    const auto body = options->find("body");
    // Only the title is required. A missing body, or one that is not a text, becomes an empty text
    // and does not refuse the notification.
    notifier.notify(title->get<std::string>(), body != options->end() && body->is_string() ? body->get<std::string>() : "");
    return Answer::result();
  }));
}

void add_process_plugin(Dispatcher& dispatcher, ProcessControl& process) {
  // Registered without `answer_now`, which would send an answer after the handler returned. If
  // `restart` throws, the dispatcher still answers with the error.
  dispatcher.add_plugin_command("plugin:process|restart", [&process](const Call&, Responder) {
    process.restart();  // no answer: the process is replaced
  });
  dispatcher.add_plugin_command("plugin:process|exit", answer_now([&process](const Call& call) {
    const auto code = call.args.find("code");
    // A missing code, or one that is not an integer, means 0: {"code": 3} exits with 3, while
    // {"code": "3"} exits with 0. The answer below is sent only if `exit` returns.
    process.exit(code != call.args.end() && code->is_number_integer() ? code->get<int>() : 0);
    return Answer::result();
  }));
}

}  // namespace app_lib::bridge
