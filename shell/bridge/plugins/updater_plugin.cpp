/*
 * Answers the page's updater commands by moving slow work to a worker and returning to the main
 * thread to deliver to the page or add to the resource table. A check leaves a found release in
 * that table, and later downloads and installs name it by its id. Arguments and ids are resolved
 * before work is posted, so a bad request is answered without opening the service. The commands
 * share one state, which the dispatcher's handlers own and queued work refers to weakly.
 */
#include "bridge/plugins/updater_plugin.h"

#include <charconv>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "bridge/arguments.h"
#include "update/update_error.h"
#include "update/update_module_loader.h"

namespace app_lib::bridge {
namespace {

using update::DownloadedRelease;
using update::FoundRelease;

constexpr std::string_view kLogTarget = "app_lib::update";

// Handlers copy the inner pointer out before posting work, so the release stays alive for a
// running download even if this resource is closed.
struct FoundUpdateResource final : Resource {
  explicit FoundUpdateResource(std::shared_ptr<const FoundRelease> found) : update(std::move(found)) {}
  std::shared_ptr<const FoundRelease> update;
};
struct UpdateBytesResource final : Resource {
  explicit UpdateBytesResource(std::shared_ptr<const DownloadedRelease> downloaded) : bytes(std::move(downloaded)) {}
  std::shared_ptr<const DownloadedRelease> bytes;
};

// The update service, opened by the first command that needs it. Opening loads the updater
// library, which is slow, so it happens on the worker and never under the lock that cancel(),
// called from the main thread, takes.
class ServiceSlot {
 public:
  ServiceSlot(std::function<std::shared_ptr<update::UpdateService>(persistence::LogSink&)> open,
              persistence::LogSink& log)
      : open_(std::move(open)), log_(log) {}

  // On the worker. Throws UpdateError when the service cannot be opened; that is logged and the
  // next call tries again.
  update::UpdateService& get() {
    {
      // Held just for the look-up and released before the opening starts.
      std::lock_guard lock(mutex_);
      if (service_) return *service_;
    }
    // Kept in a local until the opening has succeeded: after a throw service_ is still null, which
    // is what lets the next call try again.
    std::shared_ptr<update::UpdateService> opened;
    try {
      // An empty opener and an opener that returns null both become an UpdateError, so both reach
      // the log below and the caller never gets a null service.
      if (!open_) throw update::UpdateError("no update service is configured");
      opened = open_(log_);
      if (!opened) throw update::UpdateError("no update service was made");
    } catch (const std::exception& error) {
      log_.error(kLogTarget, error.what());
      throw;
    }
    std::lock_guard lock(mutex_);
    // Checked again because the lock was free during the opening: if another call stored a service
    // meanwhile, that one stays and this one is released on return.
    if (!service_) {
      service_ = std::move(opened);
      // A cancel() that came during the opening found no service to stop and left just the flag,
      // so it is passed on here. Without this the new service would not learn of it.
      if (cancelled_) service_->cancel();
    }
    // The reference stays valid after the lock is released because service_ is not replaced once
    // set. The caller must keep the slot alive, which posted work does by capturing its shared
    // pointer.
    return *service_;
  }

  // From any thread: running and later transfers fail soon.
  void cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (service_) service_->cancel();
  }

 private:
  std::function<std::shared_ptr<update::UpdateService>(persistence::LogSink&)> open_;
  persistence::LogSink& log_;
  std::mutex mutex_;
  std::shared_ptr<update::UpdateService> service_;
  bool cancelled_ = false;
};

// What the handlers share. Work posted to the worker never holds it, so it is always released
// on the main thread; results come back through weak references and are dropped once it is gone.
struct UpdaterState {
  UpdaterState(ResourceTable& table, PageLink& link, persistence::Scheduler& main, persistence::LogSink& log,
               UpdaterPluginSetup setup)
      : resources(table), page(link), main_thread(main),
        service(std::make_shared<ServiceSlot>(std::move(setup.open_service), log)) {
    // A setup that brings its own executor leaves own_worker null, and the reset in the destructor
    // then does nothing.
    if (setup.worker) {
      worker = std::move(setup.worker);
    } else {
      own_worker = std::make_unique<persistence::BackgroundWorker>();
      worker = own_worker->executor();
    }
  }
  ~UpdaterState() {
    // Queued work holds its own pointer to the slot, so the flag set here also reaches tasks that
    // have yet to open the service.
    service->cancel();  // a running download must not hold the exit up
    own_worker.reset();
  }

  ResourceTable& resources;
  PageLink& page;
  persistence::Scheduler& main_thread;
  std::shared_ptr<ServiceSlot> service;
  persistence::Executor worker;
  std::unique_ptr<persistence::BackgroundWorker> own_worker;
};

// T must not be std::string itself, since the finish steps tell an error from a result by that
// type.
template <typename T>
using Outcome = std::variant<T, std::string>;  // the result, or the error text

// Runs `work` on the worker, then `finish` with its outcome on the main thread while the
// plug-in is alive. A page that was replaced meanwhile gets an error instead: nothing it asked
// for (resource ids included) reaches the page shown now.
template <typename T>
void run_in_background(const std::shared_ptr<UpdaterState>& state, const Call& call, Responder respond,
                       std::function<T()> work, std::function<void(UpdaterState&, Outcome<T>, Responder)> finish) {
  // A strong reference held by the work could be the last one; ~UpdaterState would then run on the
  // worker and destroy own_worker from its own thread.
  std::weak_ptr<UpdaterState> weak = state;
  // Taken out of the state because the work must post its result without touching the state. The
  // scheduler therefore has to outlive queued work.
  persistence::Scheduler& main_thread = state->main_thread;
  state->worker([weak, &main_thread, page = call.page, respond = std::move(respond), work = std::move(work),
                 finish = std::move(finish)]() mutable {
    // Held by pointer so that the callback below, whose captures are const, can still move the
    // result out.
    auto outcome = std::make_shared<Outcome<T>>(std::string());
    // The error is wrapped in std::string to select the text alternative explicitly, also when T
    // is bool.
    try {
      *outcome = work();
    } catch (const std::exception& error) {
      *outcome = std::string(error.what());
    }
    main_thread.run_after(std::chrono::milliseconds(0), [weak, page, outcome, respond = std::move(respond),
                                                         finish = std::move(finish)] {
      const auto alive = weak.lock();
      if (!alive) return;
      // Work posted for page 1 that ends while page 2 is shown skips `finish`, so a check adds no
      // resource to page 2's table.
      if (alive->page.current_page() != page) return respond(Answer::error("the page that asked is gone"));
      finish(*alive, std::move(*outcome), respond);
    });
  });
}

// True once the page of generation `page` is gone; safe to ask from the worker.
std::function<bool()> page_gone(const UpdaterState& state, PageGeneration page) {
  // Captures the shared cell and not the state, so the worker can still ask after the plug-in is
  // gone. For page 3 it gives false while the cell reads 3 and true from 4 on.
  return [current = state.page.current_page_cell(), page] { return *current != page; };
}

// Accepts both shapes of header collection: {"A": "b"} and [["A", "b"]] each give the one pair A,
// b. Absent or null means no extra headers. The list form keeps the page's order and repeated
// names.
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
    // One malformed entry refuses the whole list. The size is tested before the indexing, so both
    // elements exist when they are read.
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
  const std::string_view value = std::get<std::string>(text);
  std::uint32_t id = 0;
  if (value.starts_with(kPrefix)) {
    const auto digits = value.substr(kPrefix.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The number must fill the rest of the text: "__CHANNEL__:7" gives 7, while "__CHANNEL__:7x"
    // stops short of the end and "__CHANNEL__:4294967296" does not fit 32 bits, so both are
    // refused.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return id;
  }
  return ArgumentError{argument_error(call, name, "expected a channel")};
}

// Both failures come back as ready answer text: either the one from required_id, or, when the
// table yields no R for the id, one such as "no update with resource id 5".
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
update::UpdateService::DownloadEvents channel_sender(const std::shared_ptr<UpdaterState>& state, PageGeneration page,
                                               std::uint32_t channel) {
  std::weak_ptr<UpdaterState> weak = state;
  persistence::Scheduler& main_thread = state->main_thread;
  // Called by the download on the worker, so it only queues the event. The state is looked up when
  // the event's turn comes, and events left over after shut-down are dropped.
  return [weak, &main_thread, page, channel](nlohmann::json event) {
    main_thread.run_after(std::chrono::milliseconds(0), [weak, page, channel, event = std::move(event)] {
      if (const auto alive = weak.lock()) alive->page.deliver(page, channel, event);
    });
  };
}

}  // namespace

UpdaterPluginSetup UpdaterPluginSetup::compiled_in(const config::ProductIdentity& product) {
  // Read once at start: after an install, /proc/self/exe names the replaced file.
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failed look-up becomes an empty folder here, so start-up goes on and the failure surfaces as
  // an UpdateError when a command first opens the service.
  const auto folder = error ? std::filesystem::path() : executable.parent_path();
  return {.open_service = [folder, version = std::string(product.version),
                           executable_name = std::string(product.executable_name)](persistence::LogSink& log) {
            if (folder.empty()) throw update::UpdateError("the installed app's folder is unknown");
            return update::open_update_module(folder / update::kUpdateModuleFile,
                                              {.current_version = version, .executable_name = executable_name,
                                               .install_folder = folder, .log = log});
          },
          .worker = {}};
}

void add_updater_plugin(Dispatcher& dispatcher, ResourceTable& resources, PageLink& page,
                        persistence::Scheduler& main_thread, persistence::LogSink& log, UpdaterPluginSetup setup) {
  // After this function returns, the handlers' copies keep the state alive, so destroying them
  // cancels the service and releases the worker.
  auto state = std::make_shared<UpdaterState>(resources, page, main_thread, log, std::move(setup));

  dispatcher.add_plugin_command("plugin:updater|check", [state](const Call& call, Responder respond) {
    auto headers = headers_argument(call);
    if (auto* error = std::get_if<ArgumentError>(&headers)) return respond(Answer::error(error->text));
    run_in_background<std::shared_ptr<const FoundRelease>>(
        state, call, std::move(respond),
        [service = state->service, headers = std::get<update::Headers>(headers)] { return service->get().check(headers); },
        [](UpdaterState& alive, Outcome<std::shared_ptr<const FoundRelease>> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          auto found = std::get<std::shared_ptr<const FoundRelease>>(std::move(outcome));
          // A null release is a successful check that found nothing: the page gets null and no
          // resource is made.
          if (!found) return reply(Answer::result(nullptr));
          // Added before the answer is built because the description carries the id, which the
          // page sends back as `rid`.
          const auto rid = alive.resources.add(std::make_shared<FoundUpdateResource>(found));
          reply(Answer::result(found->description(rid)));
        });
  });

  // Download, and optionally install, the update named by `rid`; answers with the bytes' id.
  auto download = [state](const Call& call, Responder respond, bool install) {
    auto channel = channel_argument(call, "onEvent");
    if (auto* error = std::get_if<ArgumentError>(&channel)) return respond(Answer::error(error->text));
    auto found = resource_argument<FoundUpdateResource>(call, "rid", state->resources, "update");
    if (auto* error = std::get_if<std::string>(&found)) return respond(Answer::error(*error));
    // Takes the release itself, not the resource around it, so the work does not depend on the
    // table any more.
    auto update = std::get<std::shared_ptr<FoundUpdateResource>>(found)->update;
    run_in_background<std::shared_ptr<const DownloadedRelease>>(
        state, call, std::move(respond),
        [service = state->service, update, install, cancelled = page_gone(*state, call.page),
         events = channel_sender(state, call.page, std::get<std::uint32_t>(channel))] {
          auto& updater = service->get();
          // `events` and `cancelled` are both bound to the asking page: once it is replaced, its
          // messages stop and the download is told to give up.
          auto bytes = updater.download(*update, events, cancelled);
          // Reached only when the download did not throw, so a failed transfer is never installed.
          if (install) updater.install(*update, *bytes);
          return bytes;
        },
        [install](UpdaterState& alive, Outcome<std::shared_ptr<const DownloadedRelease>> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          // The bytes have served their purpose after an install, so no resource is made for them
          // and the page gets null instead of an id.
          if (install) return reply(Answer::result());
          auto bytes = std::get<std::shared_ptr<const DownloadedRelease>>(std::move(outcome));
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
    // Needs the id that a plain download answered with; download_and_install hands none out.
    auto downloaded = resource_argument<UpdateBytesResource>(call, "bytesRid", state->resources, "downloaded update");
    if (auto* error = std::get_if<std::string>(&downloaded)) return respond(Answer::error(*error));
    // bool merely stands for "done", because a variant cannot hold void; the value is not read.
    run_in_background<bool>(
        state, call, std::move(respond),
        [service = state->service, update = std::get<std::shared_ptr<FoundUpdateResource>>(found)->update,
         bytes = std::get<std::shared_ptr<UpdateBytesResource>>(downloaded)->bytes] {
          // Unlike the download, this is given no page check, so a page change does not interrupt
          // it through this call; the asking page's answer becomes the error.
          service->get().install(*update, *bytes);
          return true;
        },
        [](UpdaterState&, Outcome<bool> outcome, Responder reply) {
          if (auto* error = std::get_if<std::string>(&outcome)) return reply(Answer::error(*error));
          reply(Answer::result());
        });
  });
}

}  // namespace app_lib::bridge
