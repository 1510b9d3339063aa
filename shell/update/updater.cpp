/*
 * Finds a newer release, fetches its archive and hands the archive's bytes to the installer. A
 * FoundUpdate from check carries the chosen platform entry and the caller's headers into download,
 * which streams to a temporary file and checks the signature before returning it. The bytes given
 * to install are meant to come from that returned archive. Failures detected here are thrown as
 * UpdateError, and the settings fixed at construction are shared by all three steps.
 */
#include "update/updater.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "update/archive_install.h"
#include "update/endpoint_template.h"
#include "update/build_settings.h"
#include "update/update_error.h"

namespace app_lib::update {
namespace {

constexpr std::string_view kLogTarget = "app_lib::update";

// Replaces any Accept header of the caller, however it is capitalised, so that exactly one is
// sent. Names are lowered in a copy, and the headers that stay keep their spelling and order.
Headers with_accept(const Headers& caller, std::string accept) {
  Headers headers;
  for (const auto& header : caller) {
    std::string name = header.first;
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name != "accept") headers.push_back(header);
  }
  headers.emplace_back("Accept", std::move(accept));
  return headers;
}

bool successful(long status) { return status >= 200 && status <= 299; }

constexpr const char* kCancelled = "the download was cancelled";

}  // namespace

UpdaterSettings compiled_in_updater_settings(std::string current_version, std::string executable_name) {
  // With an error_code a failed read does not throw. The install folder is then left empty, which
  // download answers by using the temporary directory and install by throwing.
  std::error_code error;
  // Read once at start: after an install, /proc/self/exe names the replaced file.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return UpdaterSettings{
      .endpoint = ZIBO_UPDATER_ENDPOINT,
      .public_key = ZIBO_UPDATER_PUBKEY,
      .current_version = std::move(current_version),
      .target = "linux",
#if defined(__x86_64__)
      .arch = "x86_64",
#elif defined(__aarch64__)
      .arch = "aarch64",
#elif defined(__i386__)
      .arch = "i686",
#elif defined(__arm__)
      .arch = "armv7",
#else
      .arch = "unknown",
#endif
      .package_kind = std::nullopt,
      .install_folder = error ? std::filesystem::path() : executable.parent_path(),
      .executable_name = std::move(executable_name),
      .max_download_bytes = ZIBO_UPDATER_MAX_DOWNLOAD_BYTES,
  };
}

// Missing notes or date become JSON null, so the page finds the same keys for every release.
nlohmann::json FoundUpdate::description(std::uint32_t rid) const {
  return {
      {"rid", rid},
      {"currentVersion", current_version},
      {"version", manifest.version},
      {"date", manifest.pub_date ? nlohmann::json(*manifest.pub_date) : nlohmann::json(nullptr)},
      {"body", manifest.notes ? nlohmann::json(*manifest.notes) : nlohmann::json(nullptr)},
      {"rawJson", manifest.raw},
  };
}

// The log sink is held by reference and must outlive the Updater.
Updater::Updater(UpdaterSettings settings, std::shared_ptr<HttpClient> http, persistence::LogSink& log)
    : settings_(std::move(settings)), http_(std::move(http)), log_(log) {}

std::optional<FoundUpdate> Updater::check(const Headers& headers) {
  const auto current = SemanticVersion::parse(settings_.current_version);
  if (!current) throw UpdateError("the running version is not a semantic version: " + settings_.current_version);
  const auto url = fill_endpoint(settings_.endpoint, {.current_version = settings_.current_version,
                                                      .target = settings_.target,
                                                      .arch = settings_.arch});
  std::string body;
  // The body is collected whatever the status is; the status is judged only after the transfer
  // ends.
  const auto response = http_->get(url, with_accept(headers, "application/json"),
                                   {.on_start = {}, .on_chunk = [&body](std::span<const std::uint8_t> chunk) {
                                      // A manifest is small; a huge answer is not one.
                                      if (body.size() + chunk.size() > 4 * 1024 * 1024) {
                                        // Tested before appending, so the body never grows past 4
                                        // MiB (4194304 bytes); an answer of exactly that size
                                        // still passes.
                                        throw UpdateError("the updater response is too large");
                                      }
                                      body.append(chunk.begin(), chunk.end());
                                    },
                                    .cancelled = {}});
  // 204 means there is no update and has no body to parse. It must be handled here, since
  // successful() would accept it too.
  if (response.status == 204) return std::nullopt;
  if (!successful(response.status)) {
    log_.error(kLogTarget, "update endpoint did not respond with a successful status code");
    // Only one endpoint is configured, so there is nothing else to try.
    throw UpdateError("Could not fetch a valid release JSON from the remote");
  }

  auto manifest = parse_manifest(body);
  // Equal versions count as nothing new, and build metadata does not matter: running 1.4.0, an
  // offered 1.4.0+7 is skipped, while running 1.4.0-rc.1, an offered 1.4.0 is taken. Returning
  // before entry_for also means that a release which is not newer may lack this platform without
  // an error.
  if (manifest.parsed_version <= *current) return std::nullopt;
  const auto platform = settings_.target + "-" + settings_.arch;
  // `auto` copies the entry. A reference would point into the manifest that the next statement
  // moves away.
  auto entry = manifest.entry_for(platform, settings_.package_kind);
  return FoundUpdate{.manifest = std::move(manifest), .entry = std::move(entry),
                     .current_version = settings_.current_version, .headers = headers};
}

// `on_event` must hold a callable, since it is invoked without a test; `cancelled` may be empty.
// Events are sent from inside the transfer callbacks, and an exception thrown on the way leaves no
// archive with the caller.
std::unique_ptr<DownloadedArchive> Updater::download(const FoundUpdate& update, const DownloadEvents& on_event,
                                                     const std::function<bool()>& cancelled) {
  // Checked before the transfer: a broken key setting should not cost a download.
  const auto key = MinisignPublicKey::from_base64_file(settings_.public_key);
  const auto too_large = [this] {
    return UpdateError("the update is larger than the allowed " + std::to_string(settings_.max_download_bytes) +
                       " bytes");
  };
  // Beside the install folder: the same file system the install unpacks to, not the memory.
  auto archive = std::make_unique<DownloadedArchive>(
      settings_.install_folder.empty() ? std::filesystem::temp_directory_path() : settings_.install_folder.parent_path());
  bool streaming = false;  // only a successful answer is the archive
  const auto response = http_->get(
      update.entry.url, with_accept(update.headers, "application/octet-stream"),
      {.on_start =
           [&](long status, std::optional<std::uint64_t> length) {
             if (!successful(status)) return;  // reported below, without events
             // A declared length over the limit ends the download before any chunk is stored or
             // "Started" is sent.
             if (length && *length > settings_.max_download_bytes) throw too_large();
             streaming = true;
             on_event({{"event", "Started"},
                       {"data", {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json(nullptr)}}}});
           },
       .on_chunk =
           [&](std::span<const std::uint8_t> chunk) {
             if (!streaming) return;
             if (cancelled && cancelled()) throw UpdateError(kCancelled);
             // The received bytes are counted as well, because the length may be absent or wrong.
             // With a limit of 100 and 90 bytes stored, a chunk of 10 fits and one of 11 throws.
             if (archive->size() + chunk.size() > settings_.max_download_bytes) throw too_large();
             archive->append(chunk);
             on_event({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
           },
       .cancelled = cancelled});
  // Asked before the status is judged, so a cancelled transfer is reported as cancelled and not as
  // a failed request.
  if (cancelled && cancelled()) throw UpdateError(kCancelled);
  if (!successful(response.status)) {
    throw UpdateError("Download request failed with status: " + std::to_string(response.status));
  }
  // "Finished" says that the transfer is complete, not that the archive is accepted: the signature
  // check below can still throw.
  on_event({{"event", "Finished"}});
  archive->finish();
  // The signature covers the whole archive, so it can only be checked once every chunk is written.
  // If this throws, the unique_ptr destroys the archive object.
  verify_minisign(archive->bytes(), update.entry.signature, key);
  return archive;
}

void Updater::install(const FoundUpdate&, std::span<const std::uint8_t> archive) {
  // Download can fall back to the temporary directory, but an install has no target without this
  // folder.
  if (settings_.install_folder.empty()) throw UpdateError("the installed app's folder is unknown");
  install_archive(archive, settings_.install_folder, settings_.executable_name);
  // Reached only when install_archive returns without throwing, so the log line marks a completed
  // install.
  log_.info(kLogTarget, "update installed in " + settings_.install_folder.string());
}

}  // namespace app_lib::update
