/*
 * Answers the updater commands by checking arguments on the main thread, doing network and disk
 * work on a worker, and going back to the main thread to answer. A page first runs `check`, which
 * stores the found update and gives its id; `download` takes that id and gives one for the bytes,
 * and `install` needs both, while `download_and_install` does the two steps in one job. The
 * handlers share one UpdaterState, the jobs reach it through weak pointers, and the resource table
 * is touched on the main thread only.
 */
#include "bridge/plugins/updater_plugin.h"

#include <charconv>
#include <optional>
#include <variant>
#include <vector>

#include "bridge/arguments.h"
#include "update/curl_http_client.h"
#include "update/update_error.h"

namespace app_lib::bridge {
namespace {

using update::FoundUpdate;
using Bytes = update::DownloadedArchive;

// The payload has its own shared pointer, so a job can keep using the update after the page has
// closed the id.
struct FoundUpdateResource final : Resource {
  explicit FoundUpdateResource(std::shared_ptr<const FoundUpdate> found) : update(std::move(found)) {}
  std::shared_ptr<const FoundUpdate> update;
};
struct UpdateBytesResource final : Resource {
  explicit UpdateBytesResource(std::shared_ptr<const Bytes> downloaded) : bytes(std::move(downloaded)) {}
  std::shared_ptr<const Bytes> bytes;
};

// What the handlers share. Work posted to the worker never holds it, so it is always released
// on the main thread; results come back through weak references and are dropped once it is gone.
struct UpdaterState {
  // `setup.http` is copied, not moved, because the state and the updater share one client; that is
  // how the destructor can cancel a transfer the updater started.
  UpdaterState(ResourceTable& table, PageLink& link, persistence::Scheduler& main, persistence::LogSink& log,
               UpdaterPluginSetup setup)
      : resources(table), page(link), main_thread(main), http(setup.http), updater(std::make_shared<update::Updater>(
                                                                                std::move(setup.settings), setup.http, log)) {
    if (setup.worker) {
      worker = std::move(setup.worker);
    } else {
      // Without a worker from the setup the plug-in starts its own; with one, `own_worker` stays
      // null and the destructor's reset does nothing.
      own_worker = std::make_unique<persistence::BackgroundWorker>();
      worker = own_worker->executor();
    }
  }
  ~UpdaterState() {
    http->cancel();  // a running download must not hold the exit up
    own_worker.reset();
  }

  ResourceTable& resources;
  PageLink& page;
  persistence::Scheduler& main_thread;
  std::shared_ptr<update::HttpClient> http;
  std::shared_ptr<update::Updater> updater;
  persistence::Executor worker;
  std::unique_ptr<persistence::BackgroundWorker> own_worker;
};

template <typename T>
using Outcome = std::variant<T, std::string>;  // the result, or the error text

// Runs `work` on the worker, then `finish` with its outcome on the main thread while the
// plug-in is alive. A page that was replaced meanwhile gets an error instead: nothing it asked
// for (resource ids included) reaches the page shown now.
template <typename T>
void run_in_background(const std::shared_ptr<UpdaterState>& state, const Call& call, Responder respond,
                       std::function<T()> work, std::function<void(UpdaterState&, Outcome<T>, Responder)> finish) {
  std::weak_ptr<UpdaterState> weak = state;
  // The scheduler is captured apart from the state, because the job needs it even when the state
  // is already gone. It therefore has to outlive every posted job.
  persistence::Scheduler& main_thread = state->main_thread;
  state->worker([weak, &main_thread, page = call.page, respond = std::move(respond), work = std::move(work),
                 finish = std::move(finish)]() mutable {
    // Shared between the two lambdas, so the second, which isn't mutable, can still move the
    // result out. It starts as an empty error text and is overwritten by either the result or the
    // exception's message.
    auto outcome = std::make_shared<Outcome<T>>(std::string());
    try {
      *outcome = work();
    } catch (const std::exception& error) {
      *outcome = std::string(error.what());
    }
    main_thread.run_after(std::chrono::milliseconds(0), [weak, page, outcome, respond = std::move(respond),
                                                         finish = std::move(finish)] {
      // With the state gone, `respond` is dropped without an answer. Otherwise `alive` holds the
      // state until `finish` returns, and the page is compared before `finish` can add anything to
      // the resource table.
      const auto alive = weak.lock();
      if (!alive) return;
      if (alive->page.current_page() != page) return respond(Answer::error("the page that asked is gone"));
      finish(*alive, std::move(*outcome), respond);
    });
  });
}

// True once the page of generation `page` is gone; safe to ask from the worker.
std::function<bool()> page_gone(const UpdaterState& state, PageGeneration page) {
  // Captures the page cell instead of the state, so a job that polls it doesn't extend the state's
  // life.
  return [current = state.page.current_page_cell(), page] { return *current != page; };
}

// Takes two shapes: `{"A": "1"}` and `[["A", "1"]]` give the same single header. The list form can
// also repeat a name, and each pair is kept in order. A missing or null argument means no extra
// headers, and one malformed entry rejects the whole request.
std::variant<update::Headers, ArgumentError> headers_argument(const Call& call) {
  update::Headers headers;
  const auto list = call.args.find("headers");
  if (list == call.args.end() || list->is_null()) return headers;
  const auto bad = ArgumentError{argument_error(call, "headers", "expected a list of [name, value] texts")};
  if (list->is_object()) {
    for (const auto& [name, value] : list->items()) {
      if (!value.is_string()) return bad;
      headers.emplace_back(name, value.get<std::string>());
    }
    return headers;
  }
  if (!list->is_array()) return bad;
  for (const auto& pair : *list) {
    // The size is tested before the items are read, so a short pair gives the error and is never
    // indexed past its end.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) return bad;
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

// A channel travels as "__CHANNEL__:<callback id>".
std::variant<std::uint32_t, ArgumentError> channel_argument(const Call& call, const char* name) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  auto text = required_string(call, name);
  if (auto* error = std::get_if<ArgumentError>(&text)) return *error;
  // A view into `text`, which must stay in place until parsing is done.
  const std::string_view value = std::get<std::string>(text);
  std::uint32_t id = 0;
  if (value.starts_with(kPrefix)) {
    const auto digits = value.substr(kPrefix.size());
    // The whole rest must be one number that fits 32 bits: `__CHANNEL__:42` gives 42, while `42x`
    // stops before the end, `-1` isn't accepted for an unsigned type, and 4294967296 is out of
    // range. All of these fall through to the error below.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return id;
  }
  return ArgumentError{argument_error(call, name, "expected a channel")};
}

// The lookup is by type as well as id: if id 7 names downloaded bytes, asking for an update
// answers "no update with resource id 7". `kind` serves only that message.
template <typename R>
std::variant<std::shared_ptr<R>, std::string> resource_argument(const Call& call, const char* name,
                                                               const ResourceTable& resources, const char* kind) {
  auto rid = required_id(call, name);
  if (auto* error = std::get_if<ArgumentError>(&rid)) return error->text;
  auto resource = resources.get<R>(std::get<std::uint32_t>(rid));
  if (!resource) return std::string("no ") + kind + " with resource id " + std::to_string(std::get<std::uint32_t>(rid));
  return resource;
}

// Channel messages go out on the main thread, in the order the download produced them, and only
// to the page that opened the channel.
update::Updater::DownloadEvents channel_sender(const std::shared_ptr<UpdaterState>& state, PageGeneration page,
                                               std::uint32_t channel) {
  std::weak_ptr<UpdaterState> weak = state;
  persistence::Scheduler& main_thread = state->main_thread;
  // Runs on the worker for each event, so it does no more than post; the state is locked and the
  // page link used after the hop.
  return [weak, &main_thread, page, channel](nlohmann::json event) {
    main_thread.run_after(std::chrono::milliseconds(0), [weak, page, channel, event = std::move(event)] {
      if (const auto alive = weak.lock()) alive->page.deliver(page, channel, event);
    });
  };
}

}  // namespace

UpdaterPluginSetup UpdaterPluginSetup::compiled_in(const config::ProductIdentity& product) {
  // The empty last member leaves the worker unset, so the plug-in makes its own thread.
  return {update::compiled_in_updater_settings(std::string(product.version), std::string(product.executable_name)),
          std::make_shared<update::CurlHttpClient>(), {}};
}

void add_updater_plugin(Dispatcher& dispatcher, ResourceTable& resources, PageLink& page,
                        persistence::Scheduler& main_thread, persistence::LogSink& log, UpdaterPluginSetup setup) {
  // Has to come before the setup is moved, as the state and the updater both take their client
  // from it.
  if (!setup.http) setup.http = std::make_shared<update::CurlHttpClient>();
  auto state = std::make_shared<UpdaterState>(resources, page, main_thread, log, std::move(setup));

  dispatcher.add_plugin_command("plugin:updater|check", [state](const Call& call, Responder respond) {
    auto headers = headers_argument(call);
    if (auto* error = std::get_if<ArgumentError>(&headers)) return respond(Answer::error(error->text));
    // The job holds the updater through its own shared pointer, so a check still running when the
    // state goes away keeps a live object.
    run_in_background<std::optional<FoundUpdate>>(
        state, call, std::move(respond),
        [updater = state->updater, headers = std::get<update::Headers>(headers)] { return updater->check(headers); },
        [](UpdaterState& alive, Outcome<std::optional<FoundUpdate>> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          auto& found = std::get<std::optional<FoundUpdate>>(outcome);
          if (!found) return reply(Answer::result(nullptr));
          auto shared = std::make_shared<const FoundUpdate>(std::move(*found));
          // The id must exist before the answer is built, because the description carries it. No
          // update gives null and uses up no id.
          const auto rid = alive.resources.add(std::make_shared<FoundUpdateResource>(shared));
          reply(Answer::result(shared->description(rid)));
        });
  });

  // Download, and optionally install, the update named by `rid`; answers with the bytes' id.
  auto download = [state](const Call& call, Responder respond, bool install) {
    auto channel = channel_argument(call, "onEvent");
    if (auto* error = std::get_if<ArgumentError>(&channel)) return respond(Answer::error(error->text));
    // Looked up before the job is posted, since the worker must not touch the table. A bad channel
    // or id is therefore answered at once, without any download.
    auto found = resource_argument<FoundUpdateResource>(call, "rid", state->resources, "update");
    if (auto* error = std::get_if<std::string>(&found)) return respond(Answer::error(*error));
    auto update = std::get<std::shared_ptr<FoundUpdateResource>>(found)->update;
    run_in_background<std::shared_ptr<const Bytes>>(
        state, call, std::move(respond),
        [updater = state->updater, update, install, cancelled = page_gone(*state, call.page),
         events = channel_sender(state, call.page, std::get<std::uint32_t>(channel))] {
          std::shared_ptr<const Bytes> bytes = updater->download(*update, events, cancelled);
          // Installing in the same job means the bytes never get an id. If it throws, the page
          // gets that error even though the download succeeded.
          if (install) updater->install(*update, bytes->bytes());
          return bytes;
        },
        [install](UpdaterState& alive, Outcome<std::shared_ptr<const Bytes>> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          // After an install there is nothing for the page to refer to, so the answer is empty and
          // the bytes are released.
          if (install) return reply(Answer::result());
          auto bytes = std::get<std::shared_ptr<const Bytes>>(std::move(outcome));
          reply(Answer::result(alive.resources.add(std::make_shared<UpdateBytesResource>(std::move(bytes)))));
        });
  };
  dispatcher.add_plugin_command("plugin:updater|download",
                                [download](const Call& call, Responder respond) { download(call, std::move(respond), false); });
  dispatcher.add_plugin_command("plugin:updater|download_and_install",
                                [download](const Call& call, Responder respond) { download(call, std::move(respond), true); });

  dispatcher.add_plugin_command("plugin:updater|install", [state](const Call& call, Responder respond) {
    auto found = resource_argument<FoundUpdateResource>(call, "updateRid", state->resources, "update");
    if (auto* error = std::get_if<std::string>(&found)) return respond(Answer::error(*error));
    auto downloaded = resource_argument<UpdateBytesResource>(call, "bytesRid", state->resources, "downloaded update");
    if (auto* error = std::get_if<std::string>(&downloaded)) return respond(Answer::error(*error));
    // The job has no value to return, but Outcome needs a type that a variant can hold, so it
    // returns a bool that nobody reads; only the error alternative matters.
    run_in_background<bool>(
        state, call, std::move(respond),
        [updater = state->updater, update = std::get<std::shared_ptr<FoundUpdateResource>>(found)->update,
         bytes = std::get<std::shared_ptr<UpdateBytesResource>>(downloaded)->bytes] {
          updater->install(*update, bytes->bytes());
          return true;
        },
        [](UpdaterState&, Outcome<bool> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          reply(Answer::result());
        });
  });
}

}  // namespace app_lib::bridge
