/*
 * Turns the argument list into a ServiceConfig, or into an exit code and a text to print. A loop
 * walks the arguments, sets switches directly and sends valued options through a table of setters
 * that write into one local config. Failures inside a setter are caught in the loop and become an
 * error text, so a bad option value doesn't throw out of here. Checks on the finished config and
 * the folder defaults come after the loop, since they depend on the final values.
 */
#include "ServiceConfig.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace zibo {

namespace {

// Shown for --help and after an unknown option. The defaults in brackets are written by hand, so a
// changed initialiser in ServiceConfig has to be repeated here: 525336576, for instance, is ten
// files of 52428800 bytes plus 1048576.
const char* kUsage = R"(Usage: zibo-service [options]

  --host ADDRESS             address to listen on (127.0.0.1)
  --http-port PORT           HTTP API port, under /api (8000; 0 picks a free port)
  --realtime-port PORT       realtime WebSocket and events API port (6001; 0 picks a free port)
  --database FILE            SQLite database file (zibo-service.sqlite)
  --outbox DIR               folder that receives outgoing e-mail (outbox beside the database)
  --uploads DIR              folder for uploaded files (uploads beside the database)
  --public-url URL           address uploaded files are served from (http://HOST:HTTP-PORT)
  --client-url URL           client address used in e-mailed links (http://localhost:5174)
  --app-id ID                realtime application id (zibo-local)
  --app-key KEY              realtime application key (zibo-local-key)
  --app-secret SECRET        realtime application secret (zibo-local-secret)
  --activity-timeout SECONDS realtime activity timeout announced to clients (120)
  --pong-timeout SECONDS     how long a pinged client may take to answer (30)
  --max-channels-per-connection N
                             channels one realtime connection may be subscribed to (1000)
  --max-body-bytes BYTES     largest accepted request body (10485760)
  --workers N                threads for password hashing and large bodies (one per core, at most 4)
  --realtime-threads N       I/O threads the realtime sockets are spread over (one per core, at most 4)
  --max-upload-bytes BYTES   largest message body with attachments (525336576)
  --token-lifetime SECONDS   lifetime of bearer tokens (2592000)
  --invitation-lifetime SECONDS
                             lifetime of invitations to join or connect enterprises (604800)
  --restore-period DAYS      how long a deleted enterprise can be restored (30)
  --restore-word WORD        confirmation word a restore request must carry (RESTAURAR)
  --link-preview-allow ADDRESS
                             an IP address link previews may fetch from although it is not
                             public (repeatable; none by default)
  --link-preview-timeout MS  time allowed to fetch one link preview (8000)
  --gif-key KEY              key of the local GIF search stand-in under /api/gif-service (local-gif-key)
  --test-clock               for tests only: POST /api/test/clock {"advance_seconds": N} moves the
                             clock scheduled messages are due by N seconds on (and back for a
                             negative N), and sends what is due then; off by default
  --seed-demo                create the demo enterprise and accounts when missing, and print them
  --demo-password PASSWORD   password of the demo accounts (zibo-demo-123)
  --verbose                  log every request
  --help                     show this text
)";

// Port 0 passes. Text that doesn't start with a number makes std::stoul throw, which the caller
// handles like a range error.
unsigned short parsePort(const std::string& text) {
  auto value = std::stoul(text);
  // Checked before the cast to 16 bits, which would silently turn 70000 into 4464.
  if (value > 65535) throw std::out_of_range("port");
  return static_cast<unsigned short>(value);
}

// Refuses 0 too, so --workers 0 is an error even though 0 in the config stands for one thread per
// core, at most 4; leaving the option out keeps that 0.
int parsePositiveInt(const std::string& text) {
  auto value = std::stoi(text);
  if (value < 1) throw std::out_of_range("must be positive");
  return value;
}

}  // namespace

// Expects the arguments without the program name, since the first entry is already read as an
// option. A repeated valued option overwrites the earlier value, except --link-preview-allow,
// which collects them.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ServiceConfig config;
  using Setter = std::function<void(const std::string&)>;
  // The setters hold a reference to the local config and are called only inside this function,
  // while it is alive. Thread and channel counts go through parsePositiveInt before the cast to
  // size_t, so a negative one can't become a huge count.
  const std::map<std::string, Setter> valued = {
      {"--host", [&](const std::string& v) { config.host = v; }},
      {"--http-port", [&](const std::string& v) { config.httpPort = parsePort(v); }},
      {"--realtime-port", [&](const std::string& v) { config.realtimePort = parsePort(v); }},
      {"--database", [&](const std::string& v) { config.database = v; }},
      {"--outbox", [&](const std::string& v) { config.outboxDir = v; }},
      {"--uploads", [&](const std::string& v) { config.uploadsDir = v; }},
      {"--public-url", [&](const std::string& v) { config.publicUrl = v; }},
      {"--client-url", [&](const std::string& v) { config.clientUrl = v; }},
      {"--app-id", [&](const std::string& v) { config.appId = v; }},
      {"--app-key", [&](const std::string& v) { config.appKey = v; }},
      {"--app-secret", [&](const std::string& v) { config.appSecret = v; }},
      {"--activity-timeout", [&](const std::string& v) { config.activityTimeoutSeconds = parsePositiveInt(v); }},
      {"--pong-timeout", [&](const std::string& v) { config.pongTimeoutSeconds = parsePositiveInt(v); }},
      {"--max-channels-per-connection",
       [&](const std::string& v) { config.maxChannelsPerConnection = static_cast<std::size_t>(parsePositiveInt(v)); }},
      {"--max-body-bytes", [&](const std::string& v) { config.maxBodyBytes = std::stoull(v); }},
      {"--workers", [&](const std::string& v) { config.workerThreads = static_cast<std::size_t>(parsePositiveInt(v)); }},
      {"--realtime-threads",
       [&](const std::string& v) { config.realtimeThreads = static_cast<std::size_t>(parsePositiveInt(v)); }},
      {"--max-upload-bytes", [&](const std::string& v) { config.maxUploadBytes = std::stoull(v); }},
      {"--token-lifetime", [&](const std::string& v) { config.tokenLifetimeSeconds = parsePositiveInt(v); }},
      {"--invitation-lifetime", [&](const std::string& v) { config.invitationLifetimeSeconds = parsePositiveInt(v); }},
      {"--restore-period", [&](const std::string& v) { config.restorePeriodDays = parsePositiveInt(v); }},
      {"--restore-word", [&](const std::string& v) { config.restoreWord = v; }},
      {"--gif-key", [&](const std::string& v) { config.gifKey = v; }},
      {"--demo-password", [&](const std::string& v) { config.demoPassword = v; }},
      {"--link-preview-allow", [&](const std::string& v) { config.linkPreviewAllowedAddresses.push_back(v); }},
      {"--link-preview-timeout", [&](const std::string& v) { config.linkPreviewTimeoutMs = parsePositiveInt(v); }},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first equals sign only: --restore-word=a=b gives the name --restore-word and
    // the value a=b.
    if (auto eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Help wins over whatever follows it, but an error in an earlier argument has already
    // returned.
    if (name == "--help" || name == "-h") return {std::nullopt, 0, kUsage};
    if (name == "--seed-demo") {
      config.seedDemo = true;
      continue;
    }
    if (name == "--verbose") {
      config.verbose = true;
      continue;
    }
    if (name == "--test-clock") {
      config.testClock = true;
      continue;
    }
    auto setter = valued.find(name);
    if (setter == valued.end()) return {std::nullopt, 2, "unknown option " + name + "\n\n" + kUsage};
    // An attached value counts even when it is empty: --outbox= doesn't take the next argument,
    // and the empty folder then gets its default below.
    if (!value) {
      if (i + 1 >= args.size()) return {std::nullopt, 2, "option " + name + " needs a value\n"};
      // Moving i on keeps the loop from reading the value as an option of its own.
      value = args[++i];
    }
    // The number conversions throw on text that isn't a number or doesn't fit, and the two parsers
    // above on a bad range; these exceptions all derive from std::exception.
    try {
      setter->second(*value);
    } catch (const std::exception&) {
      return {std::nullopt, 2, "invalid value for " + name + ": " + *value + "\n"};
    }
  }

  // These settings have defaults, so they are empty only when given that way, as in --app-key=
  // with nothing after it.
  if (config.appSecret.empty() || config.appKey.empty() || config.appId.empty())
    return {std::nullopt, 2, "the realtime app id, key and secret must not be empty\n"};
  if (config.restoreWord.empty()) return {std::nullopt, 2, "the restore word must not be empty\n"};
  if (config.gifKey.empty()) return {std::nullopt, 2, "the GIF key must not be empty\n"};
  if (config.demoPassword.size() < 8)
    return {std::nullopt, 2, "the demo password must have at least 8 characters\n"};

  // Waits for the loop because --database may come after the other options. With data/zibo.sqlite
  // the outbox becomes data/outbox; a bare file name has an empty parent, which gives outbox in
  // the working directory.
  const auto dataDir = std::filesystem::path(config.database).parent_path();
  if (config.outboxDir.empty()) config.outboxDir = (dataDir / "outbox").string();
  if (config.uploadsDir.empty()) config.uploadsDir = (dataDir / "uploads").string();
  // An empty publicUrl and thread counts of 0 are passed on as they are, not resolved here.
  return {config, 0, {}};
}

}  // namespace zibo
