#pragma once
// A JSON key-value store kept in one file ("zibo-app.json"): an object whose members are the
// keys, written pretty-printed with two-space indentation. The in-memory content is the truth
// for reads while a save is pending.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/background_worker.h"
#include "persistence/scheduler.h"

namespace app_lib::persistence {

class SettingsStore {
 public:
  using Json = nlohmann::ordered_json;
  using ErrorReporter = std::function<void(const std::string& message)>;

  static constexpr std::chrono::milliseconds kAutoSaveDelay{100};

  struct Options {
    bool auto_save = true;
  };

  // Reads the file; a missing file gives an empty store. Throws std::runtime_error when the file
  // exists but cannot be read or is not a JSON object, so a damaged file is never overwritten.
  SettingsStore(std::filesystem::path file, Options options, Scheduler& scheduler, Executor io,
                ErrorReporter report_error);

  std::optional<Json> get(const std::string& key) const;
  bool has(const std::string& key) const { return content_.contains(key); }
  void set(const std::string& key, Json value);
  bool remove(const std::string& key);
  void clear();
  std::vector<std::string> keys() const;
  std::vector<Json> values() const;
  std::size_t length() const { return content_.size(); }
  const Json& content() const { return content_; }

  // Rereads the file, dropping unsaved changes.
  void reload();
  // Writes the whole file now (on the io executor).
  void save();

  const std::filesystem::path& file() const { return file_; }
  static std::string serialise(const Json& content);

 private:
  void changed();

  std::filesystem::path file_;
  Options options_;
  Executor io_;
  ErrorReporter report_error_;
  Json content_ = Json::object();
  Debouncer auto_save_;
};

}  // namespace app_lib::persistence
