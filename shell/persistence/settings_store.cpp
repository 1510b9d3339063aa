/*
 * Keeps a JSON object in memory and writes it whole to its file. Changes go through changed, which
 * restarts the auto-save delay; save turns the content into text on the caller's thread and leaves
 * only the file write to the executor. Write errors go to the reporter, not to the caller of save.
 */
#include "persistence/settings_store.h"

#include <stdexcept>

#include "persistence/file_io.h"

namespace app_lib::persistence {
namespace {

SettingsStore::Json read_store(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return SettingsStore::Json::object();
  const auto text = read_text_file(file);
  if (!text) throw std::runtime_error("cannot read " + file.string());
  auto content = SettingsStore::Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // A parse failure yields a discarded value instead of an exception; that is not an object
  // either, so both cases end here.
  if (!content.is_object()) throw std::runtime_error(file.string() + " is not a JSON object");
  return content;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Options options, Scheduler& scheduler,
                             Executor io, ErrorReporter report_error)
    : file_(std::move(file)),
      options_(options),
      io_(std::move(io)),
      report_error_(std::move(report_error)),
      content_(read_store(file_)),
      auto_save_(scheduler, kAutoSaveDelay, [this] { save(); }) {}

std::optional<SettingsStore::Json> SettingsStore::get(const std::string& key) const {
  const auto it = content_.find(key);
  if (it == content_.end()) return std::nullopt;
  return *it;
}

void SettingsStore::set(const std::string& key, Json value) {
  content_[key] = std::move(value);
  changed();
}

bool SettingsStore::remove(const std::string& key) {
  const bool removed = content_.erase(key) > 0;
  if (removed) changed();
  return removed;
}

void SettingsStore::clear() {
  content_ = Json::object();
  changed();
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> result;
  for (const auto& [key, value] : content_.items()) result.push_back(key);
  return result;
}

std::vector<SettingsStore::Json> SettingsStore::values() const {
  std::vector<Json> result;
  for (const auto& [key, value] : content_.items()) result.push_back(value);
  return result;
}

void SettingsStore::reload() {
  // Without this a pending auto-save would still fire after the reread. If the read throws,
  // content_ keeps its old value.
  auto_save_.cancel();
  content_ = read_store(file_);
}

void SettingsStore::save() {
  auto_save_.cancel();
  // The task owns copies of what it needs, so later changes do not alter this save and the store
  // may be gone when it runs.
  io_([file = file_, text = serialise(content_), report = report_error_] {
    try {
      write_file_atomically(file, text);
    } catch (const std::exception& error) {
      if (report) report(error.what());
    }
  });
}

std::string SettingsStore::serialise(const Json& content) { return content.dump(2); }

void SettingsStore::changed() {
  // With the 100 ms delay, changes at 0 and 60 ms give one save at about 160 ms.
  if (options_.auto_save) auto_save_.trigger();
}

}  // namespace app_lib::persistence
