// Opening the updater library: the build's own library gives a working service across the
// library boundary, and every way of not being that library is an error naming why, not a crash.
#include <gtest/gtest.h>

#include <fstream>

#include "persistence/log_sink.h"
#include "temp_dir.h"
#include "update/update_error.h"
#include "update/update_module_loader.h"

using namespace app_lib;

namespace {

struct NoLog final : persistence::LogSink {
  void write(persistence::LogLevel, std::string_view, std::string_view) override {}
};

std::string open_error(const std::filesystem::path& library, persistence::LogSink& log) {
  try {
    update::open_update_module(library, {.current_version = "1.0.8", .executable_name = "app",
                                         .install_folder = library.parent_path(), .log = log});
  } catch (const update::UpdateError& error) {
    return error.what();
  }
  return "opened";
}

TEST(UpdateModule, TheBuildsLibraryGivesAServiceThatAnswersAcrossTheBoundary) {
  NoLog log;
  const std::filesystem::path library = ZIBO_UPDATE_MODULE;
  const auto service = update::open_update_module(
      library, {.current_version = "1.0.8", .executable_name = "app", .install_folder = library.parent_path(), .log = log});
  ASSERT_TRUE(service);
  // Cancelled before it starts, a check ends at once; its error crosses back as an exception.
  service->cancel();
  EXPECT_THROW(service->check({}), std::exception);
}

TEST(UpdateModule, RefusesWhatIsNotTheUpdaterLibraryWithTheReason) {
  TempDir folder;
  std::ofstream(folder.path() / "libzibo-updater.so") << std::string(4096, '#') << "\nnot a library\n";
  NoLog log;
  struct Case {
    std::filesystem::path library;
    std::string reason;
  };
  for (const auto& [library, reason] : std::vector<Case>{
           {folder.path() / "missing.so", "cannot open shared object file"},
           {folder.path() / "libzibo-updater.so", "invalid ELF header"},
           {"libzibo-updater.so", "not an absolute path"},
           {ZIBO_OTHER_CONTRACT_MODULE, "it has no zibo_update_module_open_v1"},
       }) {
    const auto error = open_error(library, log);
    EXPECT_TRUE(error.starts_with("could not open the updater library " + library.string() + ": ")) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
