// zibo-service: the local work service. One thread runs the HTTP API, the realtime hub
// and all database access; realtime sockets are spread over a few I/O threads (lanes), and a
// few worker threads do the CPU-heavy work.
#include "ServiceConfig.h"
#include "api/ApiService.h"
#include "api/broadcasting/ChannelRights.h"
#include "api/chats/MessageScheduler.h"
#include "api/updates/PublishRelease.h"
#include "http/HttpSession.h"
#include "http/Listener.h"
#include "realtime/Hub.h"
#include "realtime/RealtimeServer.h"
#include "runtime/HeapTrimmer.h"
#include "runtime/WorkerPool.h"
#include "seed/DemoSeed.h"
#include "store/UploadSweep.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <sodium.h>

#include <malloc.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Link-preview fetches at once, all callers together (each caller has a few of them).
constexpr std::size_t kPageFetchThreads = 16;

}  // namespace

int main(int argc, char** argv) {
  using namespace zibo;
  namespace asio = boost::asio;

  if (argc > 1 && std::string_view(argv[1]) == "publish-release")
    return api::runPublishRelease(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

  auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.config) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output;
    return parsed.exitCode;
  }
  ServiceConfig config = *parsed.config;
  // Files written before this moment belong to earlier runs (see the sweep below).
  const auto startedAt = std::filesystem::file_time_type::clock::now();
  // Keep freed heap memory instead of handing it back at once: a realtime fan-out
  // allocates and frees per socket, and re-faulting those pages costs more than the write.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
  if (sodium_init() < 0) {
    std::cerr << "zibo-service: libsodium could not start\n";
    return 1;
  }

  try {
    // The lanes outlive the event loop and the hub: sessions still queued on the loop are
    // destroyed with it and close sockets that belong to a lane.
    const std::size_t laneCount =
        config.realtimeThreads == 0 ? runtime::WorkerPool::defaultThreads() : config.realtimeThreads;
    std::vector<std::unique_ptr<asio::io_context>> lanes;
    for (std::size_t i = 0; i < laneCount; ++i) lanes.push_back(std::make_unique<asio::io_context>(1));
    realtime::Hub hub(config.maxChannelsPerConnection);
    asio::io_context ioc{1};
    // Declared after the loop so that it stops first: its threads post results to the loop.
    runtime::WorkerPool workers(config.workerThreads);
    // Link previews wait on outside servers that may never answer: threads of their own, so
    // that such a page holds none of the workers that sign-ins and uploads need.
    runtime::WorkerPool pageFetchers(kPageFetchThreads);

    if (auto dir = std::filesystem::path(config.database).parent_path(); !dir.empty())
      std::filesystem::create_directories(dir);
    store::Database db(config.database);
    store::Outbox outbox(config.outboxDir);
    store::Uploads uploads(config.uploadsDir);
    // What a crash left between moving files in and committing the record that names them.
    if (const auto removed = store::removeUnnamedUploads(db, uploads, startedAt); removed > 0)
      std::cerr << "zibo-service: removed " << removed << (removed == 1 ? " stored file" : " stored files")
                << " that no record names, left by an earlier run\n";

    const auto address = asio::ip::make_address(config.host);
    api::ServiceContext ctx(config, db, outbox, uploads, hub, workers, pageFetchers);
    hub.setChannelRights(
        [&ctx](std::int64_t userId, const std::string& channel) { return api::mayJoinChannel(ctx, userId, channel); });
    api::ApiService api(ctx);
    auto httpListener = std::make_shared<http::Listener>(
        ioc, asio::ip::tcp::endpoint(address, config.httpPort), [&](asio::ip::tcp::socket socket) {
          std::make_shared<http::HttpSession>(
              std::move(socket),
              [&api](const http::Message& m, const http::RequestTarget& target, const std::string& peer,
                     std::optional<http::ReceivedForm>& form) { return api.handle(m, target, peer, form); },
              nullptr, [&config](std::string_view target, bool multipart) { return api::bodyLimitFor(config, target, multipart); },
              http::HttpSession::FormSpool{uploads.incomingFolder(), {}})
              ->start();
        });
    std::vector<asio::io_context*> laneContexts;
    for (auto& lane : lanes) laneContexts.push_back(lane.get());
    realtime::RealtimeServer realtimeServer(
        ioc, laneContexts, asio::ip::tcp::endpoint(address, config.realtimePort), hub,
        {config.appId, config.appKey, config.appSecret, config.activityTimeoutSeconds, config.pongTimeoutSeconds});
    if (config.publicUrl.empty())
      config.publicUrl = "http://" + config.host + ":" + std::to_string(httpListener->port());

    if (config.seedDemo) {
      auto demo = seed::ensureDemoData(ctx, config.demoPassword);
      std::cout << seed::describeDemoData(demo, config.demoPassword);
    }

    // Realtime subscriptions hold most of what closing sockets free; 10,000 of them are
    // some 4 MiB.
    api::MessageScheduler messageScheduler(ioc.get_executor(), ctx);
    ctx.messageScheduler = &messageScheduler;

    runtime::HeapTrimmer heapTrimmer(ioc.get_executor(), std::chrono::seconds(10),
                                     [&hub] { return hub.endedSubscriptions(); }, 10'000);

    asio::signal_set signals(ioc, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int) {
      if (ec) return;
      std::cerr << "zibo-service: stopping\n";
      httpListener->stop();
      realtimeServer.stop();
      heapTrimmer.stop();
      messageScheduler.stop();
      ioc.stop();
    });

    httpListener->start();
    realtimeServer.start();
    heapTrimmer.start();
    messageScheduler.start();
    std::cout << "zibo-service ready: api http://" << config.host << ':' << httpListener->port()
              << "/api realtime ws://" << config.host << ':' << realtimeServer.port() << "/app/" << config.appKey
              << " database " << config.database << " outbox " << config.outboxDir << std::endl;
    // Sessions catch their own failures; should one still escape a handler, it is logged
    // and the loop goes on serving everyone else.
    auto serve = [](asio::io_context& context) {
      for (;;) {
        try {
          context.run();
          break;
        } catch (const std::exception& e) {
          std::cerr << "zibo-service: a handler failed, still serving: " << e.what() << '\n';
        }
      }
    };
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> laneWork;
    std::vector<std::thread> laneThreads;
    for (auto& lane : lanes) {
      laneWork.push_back(asio::make_work_guard(*lane));
      laneThreads.emplace_back([&serve, &lane] { serve(*lane); });
    }
    serve(ioc);
    for (auto& lane : lanes) lane->stop();
    for (auto& thread : laneThreads) thread.join();
    std::cerr << "zibo-service: stopped\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "zibo-service: " << e.what() << '\n';
    return 1;
  }
}
