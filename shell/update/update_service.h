#pragma once
// What the bridge's updater plug-in asks of the update service, as an interface the app knows
// without linking the service: the service and its network, archive and signature libraries live
// in the updater library (update_module.h), opened on the first update command. Every call blocks
// on the network or the disk, so callers run them on a worker thread.
#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "update/http_client.h"

namespace app_lib::update {

// A release newer than the running version, as a check found it.
class FoundRelease {
 public:
  virtual ~FoundRelease() = default;
  // What the page is told: {rid, currentVersion, version, date, body, rawJson}.
  virtual nlohmann::json description(std::uint32_t rid) const = 0;
};

// A release archive whose signature checked out, ready to install.
class DownloadedRelease {
 public:
  virtual ~DownloadedRelease() = default;
};

class UpdateService {
 public:
  // {"event": "Started", "data": {"contentLength": n | null}}, {"event": "Progress", "data":
  // {"chunkLength": n}}, {"event": "Finished"}.
  using DownloadEvents = std::function<void(nlohmann::json event)>;

  virtual ~UpdateService() = default;
  // Null when the endpoint has nothing newer. Throws UpdateError.
  virtual std::shared_ptr<const FoundRelease> check(const Headers& headers) = 0;
  // Throws UpdateError, also when `cancelled` turns true on the way (asked from this thread).
  virtual std::shared_ptr<const DownloadedRelease> download(const FoundRelease& release, const DownloadEvents& on_event,
                                                            const std::function<bool()>& cancelled) = 0;
  // Puts the release in place of the installed app. Throws UpdateError.
  virtual void install(const FoundRelease& release, const DownloadedRelease& archive) = 0;
  // From any thread: running and later transfers fail soon (the app is going away).
  virtual void cancel() = 0;
};

}  // namespace app_lib::update
