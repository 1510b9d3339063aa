#pragma once
// The service's settings, all from the command line with local defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo {

struct ServiceConfig {
  std::string host = "127.0.0.1";
  unsigned short httpPort = 8000;
  unsigned short realtimePort = 6001;
  std::string database = "zibo-service.sqlite";
  std::string outboxDir;   // default: "outbox" beside the database
  std::string uploadsDir;  // default: "uploads" beside the database
  std::string publicUrl;   // default: http://<host>:<httpPort>; prefixes uploaded file URLs
  std::string clientUrl = "http://localhost:5174";  // where links in e-mails lead

  std::string appId = "zibo-local";
  std::string appKey = "zibo-local-key";
  std::string appSecret = "zibo-local-secret";
  int activityTimeoutSeconds = 120;
  int pongTimeoutSeconds = 30;
  std::size_t maxChannelsPerConnection = 1000;

  std::uint64_t maxBodyBytes = 10 * 1024 * 1024;
  std::size_t workerThreads = 0;  // threads for CPU-heavy work; 0: one per core, at most 4
  std::size_t realtimeThreads = 0;  // I/O threads for realtime sockets; 0: one per core, at most 4
  // Messages with attachments: ten files of up to 50 MB each, and the form around them.
  std::uint64_t maxUploadBytes = 10ull * 52'428'800 + 1024 * 1024;
  std::int64_t tokenLifetimeSeconds = 30LL * 24 * 3600;
  std::int64_t invitationLifetimeSeconds = 7LL * 24 * 3600;
  int restorePeriodDays = 30;          // how long a deleted enterprise can be restored
  std::string restoreWord = "RESTAURAR";  // what a restore request must carry, agreed with the client

  // Link previews fetch outside pages: only public addresses, plus these exact ones.
  std::vector<std::string> linkPreviewAllowedAddresses;
  int linkPreviewTimeoutMs = 8000;

  // The key the local stand-in of the GIF search service answers to.
  std::string gifKey = "local-gif-key";
  // Lets tests move the scheduler's clock on (POST /api/test/clock); never on by default.
  bool testClock = false;

  bool seedDemo = false;
  std::string demoPassword = "zibo-demo-123";
  bool verbose = false;
};

struct ParsedCommandLine {
  std::optional<ServiceConfig> config;  // empty when the program should just exit
  int exitCode = 0;
  std::string output;  // usage or error text
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace zibo
