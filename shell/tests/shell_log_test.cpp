/*
 * Covers the log from the single line up to the file: the format, the escaping and cutting of
 * texts, the level filter, the size limit and the background writer. Most tests give ShellLog an
 * executor that runs each write at once, so the file can be read straight after a call. The last
 * test uses the real worker and has to drain it before reading. Size limits are counted in bytes,
 * and the ellipsis takes three of them.
 */
#include "persistence/shell_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "persistence/file_io.h"
#include "temp_dir.h"

using namespace app_lib::persistence;

namespace {
// Runs the write on the calling thread, before log.write returns.
Executor inline_executor() {
  return [](Task task) { task(); };
}
// Builds the time from sys_days, which counts in UTC, so the expected lines do not depend on the
// time zone of the machine.
std::chrono::system_clock::time_point utc(int year, unsigned month, unsigned day, int h, int m, int s) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
         hours{h} + minutes{m} + seconds{s};
}
}  // namespace

TEST(ShellLog, LineFormatIsBracketedDateTimeTargetAndLevelInUtc) {
  EXPECT_EQ(format_log_line(utc(2026, 3, 7, 4, 5, 9), "app_lib::chat_notifications", LogLevel::Info,
                            "[ZiboNotif] setup"),
            "[2026-03-07][04:05:09][app_lib::chat_notifications][INFO] [ZiboNotif] setup\n");
  EXPECT_EQ(format_log_line(utc(2026, 12, 31, 23, 59, 59), "webview:src/update.ts:10", LogLevel::Warn, "x"),
            "[2026-12-31][23:59:59][webview:src/update.ts:10][WARN] x\n");
  // An empty message still leaves the space after the level, so the line keeps its fixed prefix.
  EXPECT_EQ(format_log_line(utc(2026, 1, 1, 0, 0, 0), "t", LogLevel::Error, ""),
            "[2026-01-01][00:00:00][t][ERROR] \n");
}

TEST(ShellLog, ControlCharactersAreEscapedAndLongTextsCut) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  };
  // The limit applies to the escaped result, not to the input. For "ééééé" and 8, two letters of 2
  // bytes plus the ellipsis make 7, and a third would make 9. For "a\nbcdef" and 6, the newline
  // becomes two characters, so 1 + 2 + 3 fills the limit exactly. The row with a nul passes its
  // length of 19, since the text would otherwise end at the nul.
  const std::vector<Case> cases = {
      {"plain text", 100, "plain text"},
      {"a\nb\r\nc\td", 100, "a\\nb\\r\\nc\\td"},
      {std::string("nul\0bell\a esc\x1b del\x7f", 19), 100, "nul\\x00bell\\x07 esc\\x1B del\\x7F"},
      {"olá — ✓", 100, "olá — ✓"},
      {"0123456789", 10, "0123456789"},          // fits exactly
      {"0123456789a", 10, "0123456…"},           // cut, with the ellipsis inside the limit
      {"ééééé", 8, "éé…"},                       // never inside a character
      {"a\nbcdef", 6, "a\\n…"},
      {"\xe2\n[2026-01-01]", 100, "\xe2\\n[2026-01-01]"},  // a broken sequence does not hide the newline
  };
  for (const auto& [text, max, expected] : cases) {
    const auto safe = log_safe_text(text, max);
    EXPECT_EQ(safe, expected) << text;
    EXPECT_LE(safe.size(), max) << text;
  }
}

TEST(ShellLog, APageMessageCannotForgeAnEntryNorOutgrowTheFile) {
  TempDir dir;
  ShellLog log(dir.path(), "Zibo", 40'000, inline_executor());
  // Both the target and the message carry a newline followed by a made-up entry. The one newline
  // counted below is the one that ends the real entry.
  log.write(LogLevel::Info, "webview:x.ts:1\n[2026-01-01][00:00:00][app_lib][INFO] forged target",
            "hello\n[2026-01-01][00:00:00][app_lib][INFO] update installed");
  auto text = read_text_file(log.path()).value();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("hello\\n[2026-01-01]"), std::string::npos);

  // 5 MiB is far over the 40,000 bytes of the file, so the message has to be cut before the file
  // limit is applied.
  log.write(LogLevel::Info, "webview", std::string(5 * 1024 * 1024, 'x'));
  text = read_text_file(log.path()).value();
  EXPECT_LE(text.size(), 40'000u);
  // 16 is the length of the searched prefix: 9 for the target, 6 for the level and 1 for the
  // space. The first entry's target goes on after "webview", so it cannot match.
  const auto message = text.substr(text.find("[webview][INFO] ") + 16);
  EXPECT_EQ(message, std::string(kMaxLogMessageBytes - 3, 'x') + "…\n") << "cut to its limit, ellipsis included";
}

TEST(ShellLog, PageLevelsMapOneToFiveAndNothingElse) {
  const std::vector<std::pair<long long, std::optional<LogLevel>>> cases = {
      {1, LogLevel::Trace}, {2, LogLevel::Debug}, {3, LogLevel::Info}, {4, LogLevel::Warn},
      {5, LogLevel::Error}, {0, std::nullopt},    {6, std::nullopt},   {-3, std::nullopt}};
  // Values outside 1 to 5, negative ones included, give no level instead of being clamped to the
  // nearest.
  for (const auto& [page, level] : cases) EXPECT_EQ(log_level_from_page(page), level) << page;
}

TEST(ShellLog, WritesInfoAndAboveToTheProductNamedFile) {
  TempDir dir;
  // Neither folder exists yet; the constructor has to create both.
  ShellLog log(dir.path() / "new" / "logs", "Zibo", 40'000, inline_executor());
  log.write(LogLevel::Trace, "app_lib", "trace line");
  log.write(LogLevel::Debug, "app_lib", "debug line");
  log.write(LogLevel::Info, "webview:main.ts:3", "[useDesktopUpdate] chamando check()");
  log.write(LogLevel::Error, "app_lib", "boom");
  EXPECT_EQ(log.path(), dir.path() / "new" / "logs" / "Zibo.log");
  const auto text = read_text_file(log.path()).value();
  EXPECT_EQ(text.find("debug line"), std::string::npos);
  EXPECT_EQ(text.find("trace line"), std::string::npos);
  EXPECT_NE(text.find("[webview:main.ts:3][INFO] [useDesktopUpdate] chamando check()\n"), std::string::npos);
  EXPECT_NE(text.find("[app_lib][ERROR] boom\n"), std::string::npos);
}

TEST(ShellLog, FileThatWouldPassTheLimitIsReplacedByAFreshOne) {
  TempDir dir;
  const auto path = dir.path() / "Zibo.log";
  LogFile file(path, 100);
  const std::string line(40, 'a');
  // The check is made before each append: 40 + 40 is 80, 2 more make 82, and a further 40 would
  // make 122, so the old content is dropped first.
  file.append(line);
  file.append(line);
  EXPECT_EQ(std::filesystem::file_size(path), 80u);
  file.append("b\n");  // 82: still fits
  file.append(line);   // 122 would pass 100: start over with just this line
  EXPECT_EQ(read_text_file(path).value(), line);
  // The old content is discarded, not kept under a numbered name.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Zibo.log.1"));
}

TEST(ShellLog, ExactlyAtTheLimitStillFits) {
  TempDir dir;
  LogFile file(dir.path() / "Zibo.log", 10);
  file.append("12345");
  // 5 + 5 equals the limit of 10; only going past it starts a new file.
  file.append("67890");
  EXPECT_EQ(read_text_file(dir.path() / "Zibo.log").value(), "1234567890");
}

TEST(ShellLog, UncreatableFolderFailsConstruction) {
  TempDir dir;
  // A regular file where a parent folder should be makes creating "logs" fail, whatever rights the
  // test runs with.
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_THROW(ShellLog(dir.path() / "file" / "logs", "Zibo", 40'000, inline_executor()),
               std::filesystem::filesystem_error);
}

TEST(ShellLog, BackgroundWorkerWritesInOrder) {
  TempDir dir;
  BackgroundWorker worker;
  ShellLog log(dir.path(), "Zibo", 40'000, worker.executor());
  for (int i = 0; i < 50; ++i) log.info("t", std::to_string(i));
  // Waits for the queued writes; without it the file could be read before the worker had finished.
  worker.drain();
  const auto text = read_text_file(log.path()).value();
  std::size_t at = 0;
  for (int i = 0; i < 50; ++i) {
    // Each search starts at the previous hit, so finding every number proves the order too. The
    // closing newline keeps 1 from matching the start of 10.
    at = text.find("[INFO] " + std::to_string(i) + "\n", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
}
