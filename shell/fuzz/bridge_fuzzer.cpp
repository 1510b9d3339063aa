// Feeds arbitrary bytes to the bridge as the page's messages, through the same decoding the
// transport uses (page key, types, nesting) and on to the dispatcher: every input must be
// answered exactly once, and nothing may crash, whatever the command, arguments or ids.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/shell_bridge.h"
#include "update/update_error.h"
#include "update/updater_service.h"

namespace {

using namespace app_lib;

// Serialises each message, so the conversion to text is exercised too, and reports it as delivered
// when the text is not empty.
struct Page final : bridge::PageLink {
  bool deliver_to_current_page(std::uint32_t, const bridge::Json& message) override { return !message.dump().empty(); }
};
// A window with fixed answers: it has a current monitor but no primary one and none at any point,
// so callers meet both present and absent results.
struct Window final : platform::AppWindow {
  void show() override {}
  void hide() override {}
  void focus() override {}
  bool is_visible() const override { return true; }
  void unminimize() override {}
  void toggle_maximize() override {}
  Facts facts() const override { return {}; }
  std::vector<Monitor> monitors() const override { return {Monitor{}}; }
  std::optional<Monitor> current_monitor() const override { return Monitor{}; }
  std::optional<Monitor> primary_monitor() const override { return std::nullopt; }
  std::optional<Monitor> monitor_at(int, int) const override { return std::nullopt; }
  Position cursor_position() const override { return {}; }
  void restore(const persistence::WindowState&) override {}
  persistence::WindowState remembered_state() const override { return {}; }
};
// Completes each request inside the call and without error, so the code that follows a completion
// runs before add() returns. Click and close handlers are dropped, so neither event occurs here.
struct Center final : chat_notifications::NotificationCenter {
  void set_delegate(ClickHandler) override {}
  void set_close_handler(CloseHandler) override {}
  void request_authorization(std::function<void(bool)> done) override { done(true); }
  void add(const chat_notifications::NotificationRequest&, ErrorCallback done) override { done(std::nullopt); }
};
struct Dock final : dock::DockTile {
  void set_badge_label(const std::optional<std::string>&) override {}
};
struct Notifier final : bridge::PlainNotifier {
  std::optional<bool> permission() override { return std::nullopt; }
  void notify(const std::string&, const std::string&) override {}
};
// Both calls return instead of ending the process, which lets the run continue with the next
// input.
struct Process final : bridge::ProcessControl {
  void restart() override {}
  void exit(int) override {}
};
struct Log final : persistence::LogSink {
  void write(persistence::LogLevel, std::string_view, std::string_view) override {}
};
// Update checks and downloads find no server; they answer at once with the error.
struct NoNetwork final : update::HttpClient {
  update::HttpResponse get(const std::string&, const update::Headers&, const Callbacks&) override {
    throw update::UpdateError("no network while fuzzing");
  }
};
struct Timers final : persistence::Scheduler {
  // Ignores the delay and runs the action at once, so no timer is left pending between inputs. An
  // action that rearmed itself unconditionally would recurse without end here.
  void run_after(std::chrono::milliseconds, std::function<void()> action) override { action(); }
};

// The order of the members matters: the notifications and the bridge are built from those declared
// above them, and are destroyed before them.
struct Harness {
  Page page;
  Window window;
  Center center;
  Log log;
  Timers timers;
  chat_notifications::ChatNotifications notifications{center, log, timers};
  Dock dock;
  Notifier notifier;
  Process process;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zibo-bridge-fuzz";
  ShellBridge bridge{BridgeServices{page, window, notifications, dock, notifier, process, log, timers,
                                    [](persistence::Task) {},  // no disk writes while fuzzing
                                    folder, config::kProduct,
                                    bridge::UpdaterPluginSetup{
                                        [](persistence::LogSink& sink) {
                                          // Runs when an updater command first needs the service.
                                          // The executor below runs its tasks in place, so the
                                          // service is made and used on the fuzzing thread.
                                          return update::make_update_service(
                                              update::compiled_in_updater_settings("1.0.8", "app"),
                                              std::make_shared<NoNetwork>(), sink);
                                        },
                                        [](persistence::Task task) { task(); }}}};
};

// The seed corpus carries this key, so inputs reach the dispatcher as well as the gate.
constexpr std::string_view kPageKey = "fuzz-page-key";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once and shared by all inputs of the process, so open resources and notification groups
  // carry over, and a failure may depend on inputs that came before.
  static Harness harness;
  int answers = 0;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  harness.bridge.receive(raw, kPageKey, "main", [&](bridge::Answer) { ++answers; });
  // Searches the whole raw input rather than the decoded command, so an input that only mentions
  // this text in an argument may also go unanswered.
  const bool restart = raw.find("plugin:process|restart") != std::string_view::npos;
  // Tasks and timers run in place, so the answers are counted as soon as receive() returns. Zero
  // is accepted only for a restart; two answers abort in every case. The abort is what makes the
  // fuzzer report the input.
  if (answers != 1 && !(restart && answers == 0)) std::abort();
  return 0;
}
