/*
 * Keeps one loop going on the timer's executor: sendDue takes what is due, sends or fails each
 * entry, then either posts itself again or lets wait set the timer for the soonest entry left. The
 * store holds the queue, so nothing is remembered here between turns but the timer, the running
 * flag and the clock offset. Posted and timer handlers capture this, so the scheduler must outlive
 * them; after stop they find running_ false and do nothing. Only the offset is atomic; running_
 * and the timer have no lock.
 */
#include "api/chats/MessageScheduler.h"

#include "api/chats/ChatRecords.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/MessageEvents.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "store/Clock.h"
#include "store/Transaction.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace zibo::api {

namespace {

// Sent per turn of the loop before others are served again.
constexpr std::int64_t kBatch = 20;
// The longest single wait, so that a change of the system clock is noticed.
constexpr std::int64_t kLongestWaitSeconds = 60;

}  // namespace

void announceScheduledMessage(ServiceContext& ctx, const nlohmann::json& record, std::int64_t authorId) {
  ctx.broadcaster.publish({userChannel(authorId)}, kScheduledMessageEvent, {{"data", record}});
}

MessageScheduler::MessageScheduler(boost::asio::any_io_executor executor, ServiceContext& ctx)
    : ctx_(ctx), timer_(std::move(executor)) {}

void MessageScheduler::start() {
  running_ = true;
  boost::asio::post(timer_.get_executor(), [this] { sendDue(); });
}

void MessageScheduler::stop() {
  running_ = false;
  timer_.cancel();
}

void MessageScheduler::changed() {
  if (running_) wait();
}

std::int64_t MessageScheduler::now() const { return store::nowEpochSeconds() + clockOffset_.load(); }

void MessageScheduler::advanceClock(std::int64_t seconds) {
  clockOffset_ += seconds;
  if (running_) boost::asio::post(timer_.get_executor(), [this] { sendDue(); });
}

void MessageScheduler::wait() {
  auto next = ctx_.scheduledMessages.nextDueAt();
  // With nothing pending the loop sleeps until changed or advanceClock wakes it.
  if (!next) {
    timer_.cancel();
    return;
  }
  // An entry 5 seconds overdue gives -5, clamped to 0, and goes at once. One due in an hour waits
  // 60 seconds, finds nothing due and waits again.
  const auto seconds = std::clamp<std::int64_t>(*next - now(), 0, kLongestWaitSeconds);
  // Setting the time again drops the wait set before.
  timer_.expires_after(std::chrono::seconds(seconds));
  timer_.async_wait([this](const boost::system::error_code& ec) {
    // A cancelled or replaced wait arrives with an error; running_ covers a handler that was
    // already queued when stop was called.
    if (!ec && running_) sendDue();
  });
}

void MessageScheduler::sendDue() {
  if (!running_) return;
  auto due = ctx_.scheduledMessages.due(now(), kBatch);
  for (const auto& entry : due) {
    try {
      send(entry);
    } catch (const std::exception& e) {
      // Left pending it would come due again at once, forever.
      std::cerr << "[scheduler] scheduled message " << entry.id << " failed: " << e.what() << '\n';
      fail(entry, "Não foi possível enviar a mensagem.");
    }
  }
  // A full batch may have left more behind, so it takes another turn: 20 found posts again, 7
  // found goes back to waiting.
  if (static_cast<std::int64_t>(due.size()) == kBatch) boost::asio::post(timer_.get_executor(), [this] { sendDue(); });
  else wait();
}

void MessageScheduler::send(const store::ScheduledMessage& entry) {
  std::optional<OpenChat> open;
  try {
    // Access is asked again at sending time, since the author may have lost the chat after
    // scheduling.
    open = openChat(ctx_, entry.chatId, entry.authorId);
  } catch (const http::ApiError&) {
    return fail(entry, "Você não tem mais acesso a esta conversa.");
  }
  if (auto refusal = writeRefusal(ctx_, *open, entry.authorId)) return fail(entry, *refusal);
  auto author = ctx_.users.findById(entry.authorId);
  if (!author) return fail(entry, "Você não tem mais acesso a esta conversa.");

  store::NewMessage message;
  message.chatId = entry.chatId;
  message.authorId = entry.authorId;
  message.text = entry.text;
  // The entry's own nonce: even a second attempt at the same entry finds the first message.
  message.nonce = "scheduled-" + entry.uuid;
  message.parentId = entry.parentId;
  message.mentions = entry.mentions;
  for (const auto& file : entry.files)
    message.files.push_back({file.role, file.path, file.name, file.mimeType, file.size, file.durationSeconds});

  store::Transaction transaction(ctx_.db);
  auto added = ctx_.chatMessages.add(message);
  // Already sent or cancelled meanwhile: the transaction rolls back what was just stored.
  if (!ctx_.scheduledMessages.markSent(entry.id, added.message.base.id)) return;
  transaction.commit();

  // When the nonce matched an earlier message, the entry is marked sent but nobody is notified a
  // second time.
  if (added.created) deliverNewMessage(ctx_, open->entry.chat, *author, added.message, message.mentions);
  announce(entry.id);
}

void MessageScheduler::fail(const store::ScheduledMessage& entry, const std::string& reason) {
  if (ctx_.scheduledMessages.markFailed(entry.id, reason)) announce(entry.id);
}

void MessageScheduler::announce(std::int64_t entryId) {
  // Read again after the change, so that the record carries the new state.
  if (auto entry = ctx_.scheduledMessages.find(entryId))
    announceScheduledMessage(ctx_, scheduledMessageRecord(ctx_, *entry), entry->authorId);
}

}  // namespace zibo::api
