#pragma once
// Sends scheduled messages at their time, as their authors, by the path of any send (the
// message, its realtime events, unread counts, notifications of mentions). It waits on a
// timer of the event loop for the soonest one, so nothing blocks meanwhile; on start it first
// sends what came due while the service was stopped. An entry is marked sent in the same
// transaction that stores its message: a crash between the two cannot send it twice.
#include "api/ServiceContext.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>

namespace zibo::api {

// The author's user channel hears this whenever one of their entries changes state
// (scheduled, sent, failed, cancelled), with the entry as `data`.
inline constexpr const char* kScheduledMessageEvent = "chat.scheduled.updated";

class MessageScheduler {
 public:
  MessageScheduler(boost::asio::any_io_executor executor, ServiceContext& ctx);

  void start();
  void stop();
  // An entry was scheduled or cancelled: the soonest one may be another.
  void changed();

  // The clock entries are due by: the system's, moved on by advanceClock (tests only).
  std::int64_t now() const;
  void advanceClock(std::int64_t seconds);

 private:
  void wait();
  void sendDue();
  void send(const store::ScheduledMessage& entry);
  void fail(const store::ScheduledMessage& entry, const std::string& reason);
  void announce(std::int64_t entryId);

  ServiceContext& ctx_;
  boost::asio::steady_timer timer_;
  std::atomic<std::int64_t> clockOffset_{0};
  bool running_ = false;
};

// What the author's lists hear of a change to one of their entries.
void announceScheduledMessage(ServiceContext& ctx, const nlohmann::json& record, std::int64_t authorId);

}  // namespace zibo::api
