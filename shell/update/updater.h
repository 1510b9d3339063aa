#pragma once
// The update service: checks the release endpoint, downloads and verifies a release, installs
// it. Every call blocks on the network or the disk, so callers run them on a worker thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/log_sink.h"
#include "update/downloaded_archive.h"
#include "update/http_client.h"
#include "update/minisign.h"
#include "update/release_manifest.h"

namespace app_lib::update {

struct UpdaterSettings {
  std::string endpoint;    // URL template with {{current_version}}, {{target}} and {{arch}}
  std::string public_key;  // Base64 of the minisign public-key file that signs releases
  std::string current_version;
  std::string target;  // "linux"
  std::string arch;    // "x86_64"
  std::optional<std::string> package_kind;  // unknown for a plain install folder
  std::filesystem::path install_folder;     // the folder the running executable lives in
  std::string executable_name;
  // A release archive larger than this fails its download.
  std::uint64_t max_download_bytes = 512ull * 1024 * 1024;
};

// The compiled-in endpoint, key, target and architecture; the install folder is the one the
// running executable was started from.
UpdaterSettings compiled_in_updater_settings(std::string current_version, std::string executable_name);

// A release newer than the running version, as the check found it.
struct FoundUpdate {
  ReleaseManifest manifest;
  PlatformEntry entry;
  std::string current_version;
  Headers headers;  // the caller's headers, sent again with the download

  // What the page is told: {rid, currentVersion, version, date, body, rawJson}.
  nlohmann::json description(std::uint32_t rid) const;
};

class Updater {
 public:
  // Download progress as the page's channel receives it:
  // {"event": "Started", "data": {"contentLength": n | null}}, {"event": "Progress", "data":
  // {"chunkLength": n}}, {"event": "Finished"}.
  using DownloadEvents = std::function<void(nlohmann::json event)>;

  Updater(UpdaterSettings settings, std::shared_ptr<HttpClient> http, persistence::LogSink& log);

  // Nullopt when the endpoint has nothing newer. Throws UpdateError.
  std::optional<FoundUpdate> check(const Headers& headers);
  // The archive, returned only once its signature checks out. It is streamed to a temporary file
  // beside the install folder and may not pass the settings' size limit. Throws UpdateError,
  // also when `cancelled` turns true on the way (asked from this thread).
  std::unique_ptr<DownloadedArchive> download(const FoundUpdate& update, const DownloadEvents& on_event,
                                              const std::function<bool()>& cancelled = {});
  // Puts the downloaded release in place of the installed app. Throws UpdateError.
  void install(const FoundUpdate& update, std::span<const std::uint8_t> archive);

  const UpdaterSettings& settings() const { return settings_; }

 private:
  UpdaterSettings settings_;
  std::shared_ptr<HttpClient> http_;
  persistence::LogSink& log_;
};

}  // namespace app_lib::update
