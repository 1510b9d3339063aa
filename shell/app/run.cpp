#include "app/run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <string>

#include "app/context.h"
#include "persistence/background_worker.h"
#include "persistence/shell_log.h"
#include "persistence/user_folders.h"
#include "platform/gtk/gtk_shell.h"

namespace app_lib {
namespace {

// Starts this program again in place of the current process, with the same arguments. The
// executable is named by the path it was started from, so an update installed there since is
// what starts (/proc/self/exe would still name the replaced file).
void restart_process(const std::string& executable, std::span<const std::string_view> arguments) {
  std::vector<std::string> owned{executable};
  for (const auto argument : arguments) owned.emplace_back(argument);
  std::vector<char*> argv;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  std::cerr << "restart failed: " << std::strerror(errno) << '\n';
}

// "--hold-requests=<path prefix>" (tests only, see LaunchOptions).
std::string held_path_prefix(std::span<const std::string_view> options) {
  constexpr std::string_view kOption = "--hold-requests=";
  for (const auto option : options) {
    if (option.starts_with(kOption)) return std::string(option.substr(kOption.size()));
  }
  return {};
}

}  // namespace

int run(std::span<const std::string_view> arguments) {
  std::error_code no_path;
  const auto executable_path = std::filesystem::read_symlink("/proc/self/exe", no_path);
  const std::string executable = no_path ? "/proc/self/exe" : executable_path.string();
  // Options start with "-"; anything else is an address to open (a zibo:// link the desktop
  // entry's %u hands over).
  std::vector<std::string_view> options;
  std::vector<std::string_view> addresses;
  for (const auto argument : arguments) (argument.starts_with("-") ? options : addresses).push_back(argument);
  const bool automation = std::ranges::find(options, "--automation") != options.end();
  const auto& product = config::kProduct;

  // The plug-in services that keep files, in registration order: the settings store opens on
  // the page's request through the bridge; the window state is read when the window is ready;
  // the log must exist before anything runs, and start-up stops when its folder cannot be made.
  const auto folders = persistence::UserFolders::from_process_environment(product.bundle_identifier);
  persistence::BackgroundWorker disk_worker;
  std::unique_ptr<persistence::ShellLog> log;
  try {
    log = std::make_unique<persistence::ShellLog>(folders.log, product.product_name,
                                                  config::kLogMaxBytes, disk_worker.executor());
  } catch (const std::exception& error) {
    std::cerr << "failed to set up the log: " << error.what() << '\n';
    return 1;
  }

  // The compiled-in context is built on its own thread with a large stack.
  const auto context = materialise_context();

  log->info("app_lib", std::string("starting ") + std::string(product.product_name) + " " +
                           std::string(product.version));
  int status = 0;
  bool restart = false;
  {
    platform::gtk::GtkShell shell(*context, folders, *log, disk_worker.executor(),
                                  {.automation = automation, .held_path_prefix = held_path_prefix(options)});
    status = shell.run(std::string(product.executable_name).c_str(), addresses);
    restart = shell.restart_requested();
  }
  disk_worker.drain();
  // The links of this launch were opened already; the restarted app starts without them.
  if (restart) restart_process(executable, options);
  return status;
}

}  // namespace app_lib
