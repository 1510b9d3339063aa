/*
 * Stores messages to be sent later, lists them for their author and cancels those still pending.
 * Scheduling validates the whole request before any file is written, then stores the files, then
 * the entry that refers to them. Every change ends the same way: the author's channel hears the
 * new record and the scheduler is told to look again for its soonest entry. The store's pending
 * state settles a race between a cancellation and the scheduler.
 */
#include "api/chats/ScheduledMessageEndpoints.h"

#include "api/CurrentUser.h"
#include "api/chats/ChatRecords.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/MessageAttachments.h"
#include "api/chats/MessageForm.h"
#include "api/chats/MessageScheduler.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "http/ApiError.h"
#include "store/Clock.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

ApiError scheduledNotFound() { return ApiError::notFound("Mensagem agendada não encontrada."); }

// Asks the scheduler's clock, so that a time is judged by the same clock that will send it, even
// after advanceClock. Without a scheduler the system clock serves.
std::int64_t scheduleNow(ServiceContext& ctx) {
  return ctx.messageScheduler ? ctx.messageScheduler->now() : store::nowEpochSeconds();
}

// When to send: an ISO date-time in the future.
std::int64_t scheduledAtOf(ServiceContext& ctx, const nlohmann::json& body) {
  auto it = body.find("scheduled_at");
  // Absent, null and empty count as not given; another type, such as a number, falls through to
  // the invalid date answer.
  if (it == body.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()))
    throw ApiError::invalidField("scheduled_at", "Informe a data e a hora do envio.");
  auto when = it->is_string() ? store::parseIsoDateTime(it->get<std::string>()) : std::nullopt;
  if (!when) throw ApiError::invalidField("scheduled_at", "A data e a hora do envio são inválidas.");
  // Must be strictly later: with the clock at 1000, 1000 is refused and 1001 accepted.
  if (*when <= scheduleNow(ctx))
    throw ApiError::invalidField("scheduled_at", "Por favor, escolha uma data e hora no futuro.");
  return *when;
}

// The timer may be set for a later entry than the new one, or for the one just cancelled.
void wakeScheduler(ServiceContext& ctx) {
  if (ctx.messageScheduler) ctx.messageScheduler->changed();
}

Reply listReply(ServiceContext& ctx, const std::vector<store::ScheduledMessage>& entries) {
  nlohmann::json data = nlohmann::json::array();
  for (const auto& entry : entries) data.push_back(scheduledMessageRecord(ctx, entry));
  return {200, {{"data", std::move(data)}}};
}

// The checks run from access to content, and all of them come before the wait on the workers, so a
// refused request stores no files. The attachments belong to this call until keep, which comes
// only once the stored entry refers to them.
boost::asio::awaitable<Reply> scheduleMessage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  requireWriter(ctx, open, caller.user.id, originSocket(request));
  const auto& body = request.body;
  const auto scheduledAt = scheduledAtOf(ctx, body);
  const auto text = messageText(body);
  auto mentions = mentionsOf(body);
  const auto parentId = replyTargetOf(ctx, body, open.entry.chat.id);
  StoredAttachments attachments(ctx.uploads);
  attachments.check(request);
  if (isBlank(text) && attachments.empty())
    throw ApiError::invalidField("content.text", "Por favor, digite uma mensagem ou adicione um anexo para agendar.");
  // The files are stored now; the message takes them over when it is sent.
  co_await attachments.store(ctx.workers);

  store::NewScheduledMessage entry;
  entry.chatId = open.entry.chat.id;
  entry.authorId = caller.user.id;
  // Text of spaces alone is allowed beside a file, and is stored as empty.
  entry.text = isBlank(text) ? std::string() : text;
  entry.parentId = parentId;
  entry.mentions = std::move(mentions);
  entry.scheduledAt = scheduledAt;
  entry.files = attachments.files();
  auto stored = ctx.scheduledMessages.add(entry);
  attachments.keep();
  auto record = scheduledMessageRecord(ctx, stored);
  announceScheduledMessage(ctx, record, caller.user.id);
  wakeScheduler(ctx);
  co_return Reply{201, {{"message", "Mensagem agendada."}, {"data", record}}};
}

// Opening the chat checks access; the list then holds only the caller's own entries, not those of
// other participants.
Reply listOfChat(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  return listReply(ctx, ctx.scheduledMessages.ofAuthorInChat(caller.user.id, open.entry.chat.id));
}

Reply listOfEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  return listReply(ctx, ctx.scheduledMessages.ofAuthorInEnterprise(caller.user.id, access.enterprise.id));
}

Reply cancel(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto entry = ctx.scheduledMessages.find(request.idParam("id"));
  if (!entry) throw scheduledNotFound();
  if (entry->authorId != caller.user.id) {
    // Someone who cannot see the chat is not told that the entry exists.
    openChat(ctx, entry->chatId, caller.user.id);
    throw ApiError::forbidden("Apenas o autor pode cancelar esta mensagem agendada.");
  }
  // The status read above can be out of date: if the scheduler sent the entry meanwhile,
  // removePending changes nothing and the caller gets the 422. Entries that were sent or failed
  // cannot be cancelled either.
  if (entry->status != "pending" || !ctx.scheduledMessages.removePending(entry->id))
    throw ApiError(422, "Esta mensagem não está mais agendada.");
  // Only after the removal succeeded, because the message of a sent entry uses these same files.
  for (const auto& file : entry->files) ctx.uploads.remove(file.path);
  auto record = scheduledMessageRecord(ctx, *entry);
  // The record is built from the copy read before the removal, which still says pending.
  record["status"] = "cancelled";
  announceScheduledMessage(ctx, record, caller.user.id);
  wakeScheduler(ctx);
  return {200, {{"message", "Mensagem agendada cancelada"}, {"data", {{"id", entry->id}}}}};
}

}  // namespace

// The handlers hold ctx by reference, so it must outlive the router.
void registerScheduledMessageEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Added as asynchronous because scheduling suspends while its files are stored; the others
  // answer directly.
  router.addAsync(verb::post, "/chats/{chat_id}/messages/scheduled",
                  [&ctx](ApiRequest& r) { return scheduleMessage(ctx, r); });
  router.add(verb::get, "/chats/{chat_id}/messages/scheduled", bind(listOfChat));
  router.add(verb::get, "/chats/messages/scheduled", bind(listOfEnterprise));
  router.add(verb::delete_, "/chats/messages/scheduled/{id}", bind(cancel));
}

}  // namespace zibo::api
