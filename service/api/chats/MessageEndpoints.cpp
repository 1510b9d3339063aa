/*
 * Serves the endpoints that read and change a chat's messages. Each handler settles the caller
 * with requireUser, opens the chat through openChat and does its reads and writes through
 * ctx.chatMessages; handlers that change something then publish it on ctx.broadcaster, so
 * listeners hear only of what is already stored. Refusals leave as a thrown ApiError, which makes
 * the order of the checks decide what the caller is told. Sending and forwarding are coroutines,
 * because they wait for a worker to store files; those files belong to a StoredAttachments object
 * until a saved message refers to them.
 */
#include "api/chats/MessageEndpoints.h"

#include "api/CurrentUser.h"
#include "api/chats/ChatRecords.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/MessageAttachments.h"
#include "api/chats/MessageEvents.h"
#include "api/chats/MessageForm.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/JsonWriter.h"
#include "http/Pagination.h"
#include "store/Clock.h"

#include <algorithm>
#include <set>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// Deleting falls under this limit as well, since deleteMessage fetches its message through
// ownEditableMessage.
constexpr std::int64_t kEditWindowSeconds = 5 * 60;
constexpr std::int64_t kDefaultPerPage = 30;
constexpr std::int64_t kMaxPerPage = 100;
// Compared with the list as sent, before repeated ids are dropped.
constexpr std::size_t kMaxForwardTargets = 20;
// Bytes, not characters: a family emoji of four people and three joiners already takes 4*4 + 3*3 =
// 25.
constexpr std::size_t kMaxEmojiBytes = 64;

ApiError messageNotFound() { return ApiError::notFound("Mensagem não encontrada."); }

// For "  oi \n" the first kept index is 2 and the last is 3, so 3 - 2 + 1 = 2 characters are
// copied. Text of nothing but whitespace must leave early, as substr would throw on npos as a
// start.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The limit is inclusive: an age of 300 seconds passes and 301 does not. A sent time that can't be
// parsed counts as outside the window, so the message stays as it is.
bool withinEditWindow(const store::StoredMessage& message) {
  auto sent = store::parseTimestamp(message.base.sentAt);
  return sent && store::nowEpochSeconds() - *sent <= kEditWindowSeconds;
}

Reply messageReply(unsigned status, const std::string& text, const nlohmann::json& record) {
  return {status, {{"message", text}, {"data", record}}};
}

// Carries the opened chat along with the message, because the callers need it to name the channel
// they publish on.
struct OwnMessage {
  store::StoredMessage message;
  OpenChat open;
};

// The caller's own live message, still within the edit window.
OwnMessage ownEditableMessage(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  auto message = ctx.chatMessages.find(request.idParam("message_id"));
  if (!message) throw messageNotFound();
  // The chat is opened before author, deletion and age are looked at, so a refusal by openChat
  // comes ahead of answers that tell more about the message.
  auto open = openChat(ctx, message->base.chatId, userId);
  // The author is optional and has to be tested before its id is read. Messages of another kind,
  // such as system ones, are refused here whoever asks.
  if (message->kind != "message" || !message->base.author || message->base.author->id != userId)
    throw ApiError::forbidden("Apenas o autor pode alterar esta mensagem.");
  if (message->base.deletedAt) throw ApiError(422, "Esta mensagem foi apagada.");
  if (!withinEditWindow(*message)) throw ApiError::forbidden("Não é mais possível editar — passou de 5 minutos");
  return {std::move(*message), std::move(open)};
}

// Builds the reply as text with JsonWriter and hands it over in rawBody, so a long page needs no
// JSON tree for its messages.
Reply listMessages(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  const auto paging = http::pageRequestFrom(request.query, kDefaultPerPage, kMaxPerPage);
  std::optional<std::int64_t> beforeId;
  // An empty before_id counts as absent, while one that is present but malformed is refused rather
  // than ignored.
  if (auto it = request.query.find("before_id"); it != request.query.end() && !it->second.empty()) {
    beforeId = http::parsePositiveId(it->second);
    if (!beforeId) throw ApiError::invalidField("before_id", "O campo before_id é inválido.");
  }
  auto result = ctx.chatMessages.page(open.entry.chat.id, beforeId, paging.page, paging.perPage);

  http::JsonWriter out;
  // A guess at the final size to spare regrowth: a default page of 30 messages reserves 2048 + 30
  // * 1024 = 32768 bytes.
  out.reserve(2048 + result.messages.size() * 1024);
  // Three objects are opened here (root, data, paginate), and the three endObject calls at the end
  // must match them.
  out.beginObject().key("data").beginObject().key("paginate").beginObject();
  out.key("data").beginArray();
  for (const auto& message : result.messages) writeFullMessage(out, ctx, message);
  out.endArray();
  out.key("current_page").value(paging.page);
  // Not a true page count: the query tells only whether older messages exist. On page 3 this gives
  // 4 while there are more and 3 at the end, enough for a client to know whether to go on.
  out.key("last_page").value(paging.page + (result.hasOlder ? 1 : 0));
  out.key("per_page").value(paging.perPage);
  out.key("before_id");
  if (beforeId) out.value(*beforeId);
  else out.null();
  out.endObject().endObject().endObject();
  Reply reply;
  reply.rawBody = out.take();
  return reply;
}

// A person's own message, with its files: sends and audio clips differ only in the fields
// that carry them.
boost::asio::awaitable<Reply> sendOwnMessage(ServiceContext& ctx, ApiRequest& request, const AttachmentFields& fields) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  const auto& body = request.body;
  // The text, nonce and mentions are parsed before requireWriter runs, so a malformed field is
  // refused ahead of that step.
  const auto text = messageText(body);
  const auto nonce = nonceOf(body);
  auto mentions = mentionsOf(body);
  requireWriter(ctx, open, caller.user.id, originSocket(request));

  // A retried send: the first one already made the message.
  if (nonce)
    if (auto earlier = ctx.chatMessages.findByNonce(open.entry.chat.id, caller.user.id, *nonce))
      co_return messageReply(200, "Mensagem já enviada.", fullMessageRecord(ctx, *earlier));

  // Placed after the retry lookup, so a repeated send is answered without checking its reply
  // target or storing its files again.
  const auto parentId = replyTargetOf(ctx, body, open.entry.chat.id);
  // Lives in the coroutine's frame, so every way out from here on, a throw included, runs its
  // destructor and removes stored files unless keep() was called.
  StoredAttachments attachments(ctx.uploads);
  attachments.check(request, fields);
  if (isBlank(text) && attachments.empty())
    throw ApiError::invalidField("content.text", "Escreva uma mensagem ou anexe um arquivo.");
  // Checks that can refuse the form are done by now. The coroutine may be suspended here for a
  // while, and another request with the same nonce can save its message meanwhile.
  co_await attachments.store(ctx.workers);

  store::NewMessage message;
  message.chatId = open.entry.chat.id;
  message.authorId = caller.user.id;
  message.text = text;
  message.nonce = nonce;
  message.parentId = parentId;
  message.mentions = std::move(mentions);
  // Must follow store(), since the files have no paths before it.
  message.files = attachments.files();
  auto added = ctx.chatMessages.add(message);
  // The same nonce won the race during the wait. Leaving before keep() discards this request's
  // copies of the files, and nothing is announced a second time.
  if (!added.created) co_return messageReply(200, "Mensagem já enviada.", fullMessageRecord(ctx, added.message));
  // Has to come straight after the save: if the delivery below threw first, the destructor would
  // remove files that a saved message refers to.
  attachments.keep();
  // Takes message.mentions because the local `mentions` was moved from above.
  auto record = deliverNewMessage(ctx, open.entry.chat, caller.user, added.message, message.mentions);
  co_return messageReply(201, "Mensagem enviada.", record);
}

// Fixes the field names, so that the handler has the two-parameter form that bindAsync accepts.
boost::asio::awaitable<Reply> sendMessage(ServiceContext& ctx, ApiRequest& request) {
  auto reply = co_await sendOwnMessage(ctx, request, kMessageFields);
  co_return reply;
}

// A voice clip on its own: `audio`, `duration` and `parent_id`.
boost::asio::awaitable<Reply> sendAudio(ServiceContext& ctx, ApiRequest& request) {
  auto reply = co_await sendOwnMessage(ctx, request, kAudioClipFields);
  co_return reply;
}

Reply updateMessage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto own = ownEditableMessage(ctx, request, caller.user.id);
  // An edit is stored trimmed, whereas a send keeps the text as it was typed and only refuses a
  // blank one without files.
  const auto text = trimmed(messageText(request.body));
  if (text.empty()) throw ApiError::invalidField("content.text", "A mensagem não pode ficar vazia.");
  // A message can still vanish between the check and the write, so a failed write is answered as
  // not found.
  if (!ctx.chatMessages.editText(own.message.base.id, text)) throw messageNotFound();
  // Read again so that the channel and the caller both get the message as stored, not the copy
  // loaded before the edit.
  auto updated = ctx.chatMessages.find(own.message.base.id);
  if (!updated) throw messageNotFound();
  auto record = fullMessageRecord(ctx, *updated);
  ctx.broadcaster.publish({chatChannelName(own.open.entry.chat)}, "chat.message.updated", record);
  return messageReply(200, "Mensagem atualizada.", record);
}

Reply deleteMessage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto own = ownEditableMessage(ctx, request, caller.user.id);
  if (!ctx.chatMessages.markDeleted(own.message.base.id)) throw messageNotFound();
  // The event carries ids alone; the deleted text is not sent out again.
  ctx.broadcaster.publish({chatChannelName(own.open.entry.chat)}, "chat.message.deleted",
                          {{"message_id", own.message.base.id}, {"chat_id", own.open.entry.chat.id}});
  return {200, {{"message", "Mensagem apagada."}, {"data", {{"id", own.message.base.id}}}}};
}

// One emoji (or emoji sequence): short, valid UTF-8, no plain ASCII text or spaces.
std::string emojiOf(const nlohmann::json& body) {
  auto it = body.find("emoji");
  // The order matters: get_ref throws on a value that isn't a string, so the type is tested before
  // the length and encoding.
  const bool ok = it != body.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
                  it->get_ref<const std::string&>().size() <= kMaxEmojiBytes &&
                  http::isValidUtf8(it->get_ref<const std::string&>());
  if (!ok) throw ApiError::invalidField("emoji", "Escolha um emoji.");
  const auto& emoji = it->get_ref<const std::string&>();
  bool pictorial = false;
  for (unsigned char c : emoji) {
    // Digits and punctuation are let through because keycap emoji start with them: "1" followed by
    // U+FE0F and U+20E3 has the bytes 31 EF B8 8F E2 83 A3, where 31 passes and EF marks it
    // pictorial. A bare "1" never sets the flag and is refused after the loop.
    if (c < 0x80 && (c <= 0x20 || c == 0x7F || std::isalpha(c))) throw ApiError::invalidField("emoji", "Escolha um emoji.");
    if (c >= 0x80) pictorial = true;
  }
  if (!pictorial) throw ApiError::invalidField("emoji", "Escolha um emoji.");
  return emoji;
}

Reply toggleReaction(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto emoji = emojiOf(request.body);
  auto message = ctx.chatMessages.find(request.idParam("message_id"));
  if (!message) throw messageNotFound();
  auto open = openChat(ctx, message->base.chatId, caller.user.id);
  // Comes before the participant test, which reads the same `open` and so sees the result of a
  // join.
  joinIfOpen(ctx, open, caller.user.id, originSocket(request));
  if (!open.entry.isParticipant) throw ApiError::forbidden("Você não participa desta conversa.");
  if (message->base.deletedAt) throw ApiError(422, "Esta mensagem foi apagada.");
  // Works as a switch for this user and emoji, and returns the message's reactions afterwards,
  // which go alike to the channel and the caller.
  auto reactions = reactionsRecord(ctx.chatMessages.toggleReaction(message->base.id, caller.user.id, emoji));
  const nlohmann::json data = {{"message_id", message->base.id}, {"chat_id", open.entry.chat.id}, {"reactions", reactions}};
  ctx.broadcaster.publish({chatChannelName(open.entry.chat)}, "chat.message.reaction.updated", data);
  return {200, {{"message", "Reação atualizada."}, {"data", data}}};
}

// What a forward passes on: the message's own text and files, or, for a forward of a forward
// with nothing of its own, what that one carried.
struct ForwardSource {
  // Where the content came from: chat name, author and text, shown with the forwarded message.
  store::ForwardedCopy copy;
  std::vector<store::NewMessageFile> files;
};

// Say A is forwarded as B without a comment, and B is forwarded on: B has no content of its own,
// so A's origin, text and files are passed on. Had B a comment, B itself would become the source
// and A's part would be left behind.
ForwardSource forwardSourceOf(const store::StoredMessage& message, const store::ChatEntry& chat) {
  ForwardSource source;
  // Files that a message merely passes on have a role starting with "forwarded_", so these two
  // roles mark the ones sent with it.
  auto isOwn = [](const store::MessageFile& f) { return f.role == "media" || f.role == "audio"; };
  const bool ownContent = !message.base.text.empty() || std::any_of(message.files.begin(), message.files.end(), isOwn);
  if (!ownContent && message.forwarded) {
    source.copy = *message.forwarded;
  } else {
    // A direct chat is named after the person on the other side, as the forwarder sees it.
    source.copy.chatName = chat.chat.kind == "direct" ? (chat.otherUser ? chat.otherUser->name : "") : chat.chat.name;
    if (message.base.author) {
      source.copy.authorId = message.base.author->id;
      source.copy.authorName = message.base.author->name;
    }
    source.copy.text = message.base.text;
  }
  // Own files gain the prefix ("audio" becomes "forwarded_audio"); files already passed on keep
  // their role, so it is never doubled. The path is reused, so several messages can refer to one
  // stored file.
  for (const auto& file : message.files) {
    if (ownContent && isOwn(file))
      source.files.push_back({"forwarded_" + file.role, file.path, file.name, file.mimeType, file.size, file.durationSeconds});
    else if (!ownContent && !isOwn(file))
      source.files.push_back({file.role, file.path, file.name, file.mimeType, file.size, file.durationSeconds});
  }
  return source;
}

boost::asio::awaitable<Reply> forwardMessage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto message = ctx.chatMessages.find(request.idParam("message_id"));
  if (!message) throw messageNotFound();
  auto sourceChat = openChat(ctx, message->base.chatId, caller.user.id);
  if (message->base.deletedAt) throw ApiError(422, "Esta mensagem foi apagada.");

  auto ids = request.body.find("chat_ids");
  if (ids == request.body.end() || !ids->is_array() || ids->empty() || ids->size() > kMaxForwardTargets)
    throw ApiError::invalidField("chat_ids", "Escolha de 1 a " + std::to_string(kMaxForwardTargets) + " conversas.");
  // A set sends one copy to each chat however often it was listed: [7, 3, 7] becomes 3, 7, which
  // is also the order of the records in the reply.
  std::set<std::int64_t> chosen;
  for (const auto& entry : *ids) {
    auto id = http::idFromJson(entry);
    if (!id) throw ApiError::invalidField("chat_ids", "As conversas escolhidas são inválidas.");
    chosen.insert(*id);
  }
  const auto comment = messageText(request.body);
  // Every target is checked before anything is written, so a refusal leaves nothing half sent.
  const auto socket = originSocket(request);
  // Opened chats are kept, so the writing loop needs no second lookup.
  std::vector<OpenChat> targets;
  for (auto id : chosen) {
    targets.push_back(openChat(ctx, id, caller.user.id));
    requireWriter(ctx, targets.back(), caller.user.id, socket);
  }
  // New files sent along with the forward are stored once and shared by the copies in all the
  // target chats.
  StoredAttachments attachments(ctx.uploads);
  attachments.check(request);
  co_await attachments.store(ctx.workers);
  const auto source = forwardSourceOf(*message, sourceChat.entry);

  nlohmann::json sent = nlohmann::json::array();
  for (const auto& target : targets) {
    store::NewMessage copy;
    copy.chatId = target.entry.chat.id;
    copy.authorId = caller.user.id;
    // A blank comment is saved as empty text, because forwardSourceOf takes any non-empty text for
    // content of the message's own.
    copy.text = isBlank(comment) ? std::string() : comment;
    copy.forwarded = source.copy;
    copy.files = attachments.files();
    copy.files.insert(copy.files.end(), source.files.begin(), source.files.end());
    auto added = ctx.chatMessages.add(copy);
    // Needed from the first saved copy on: should a later target fail, the files are already in
    // use. Calling it again changes nothing.
    attachments.keep();
    // Announces without deliverNewMessage, so a forward sets off no mention notifications.
    sent.push_back(announceNewMessage(ctx, target.entry.chat, added.message));
  }
  co_return Reply{200, {{"message", "Mensagem encaminhada."}, {"data", sent}}};
}

Reply markRead(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  const auto messageId = http::requireId(request.body, "message_id");
  auto message = ctx.chatMessages.find(messageId);
  // An unknown message and one from another chat get the same answer.
  if (!message || message->base.chatId != open.entry.chat.id)
    throw ApiError::invalidField("message_id", "A mensagem não é desta conversa.");

  // Someone may open a chat without taking part in it; no read mark is written for them and their
  // count stays 0.
  std::int64_t unread = 0;
  if (open.entry.isParticipant) unread = ctx.chatMessages.markRead(open.entry.chat.id, caller.user.id, messageId);
  // Must follow markRead, or the total would still include the messages just read.
  const auto total = ctx.chatMessages.totalUnread(open.workspaceId, caller.user.id);
  // Looked up afresh for the last message; the field stays null when the chat has none.
  auto entry = ctx.chats.entryOf(open.entry.chat.id, caller.user.id, reachesEveryEnvironment(open.access));
  nlohmann::json chat = {{"id", open.entry.chat.id}, {"unread_messages", unread}, {"last_message", nullptr}};
  if (entry && entry->lastMessage) chat["last_message"] = chatMessageRecord(ctx, *entry->lastMessage);

  // The reader's other windows bring their counters down too.
  ctx.broadcaster.publish({userChannel(caller.user.id)}, "chat.user.readed",
                          {{"data",
                            {{"user_id", caller.user.id},
                             {"chat_id", open.entry.chat.id},
                             {"unread_messages", unread},
                             {"total_unread_messages", total}}}},
                          originSocket(request));
  return {200,
          {{"message", "Mensagens lidas."},
           {"data", {{"chats", nlohmann::json::array({chat})}, {"total_unread_messages", total}}}}};
}

Reply listFiles(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  const auto paging = http::pageRequestFrom(request.query, 24, 100);
  std::string search;
  if (auto it = request.query.find("search"); it != request.query.end()) search = trimmed(it->second);
  // The limit is in bytes and applies after trimming.
  if (!http::isValidUtf8(search) || search.size() > 200) throw ApiError::invalidField("search", "A busca é inválida.");
  std::string filter;
  if (auto it = request.query.find("filter"); it != request.query.end()) filter = it->second;

  auto page = ctx.chatMessages.files(open.entry.chat.id, search, filter, paging.offset(), paging.perPage);
  nlohmann::json items = nlohmann::json::array();
  for (const auto& entry : page.files) {
    const auto& mime = entry.file.mimeType;
    // "image/png" is cut at index 5 to "image". Without a slash find gives npos and the whole
    // string is kept. Anything but image, video or audio is listed as "file".
    const auto major = mime.substr(0, mime.find('/'));
    items.push_back({{"id", entry.file.id},
                     {"uuid", entry.file.uuid},
                     {"url", publicFileUrl(ctx.config, entry.file.path)},
                     {"name", entry.file.name},
                     {"size", entry.file.size},
                     {"type", mime},
                     {"kind", major == "image" || major == "video" || major == "audio" ? major : "file"},
                     {"message",
                      {{"id", entry.messageId}, {"sender", {{"name", entry.senderName}}}, {"created_at", isoTime(entry.sentAt)}}}});
  }
  return {200, {{"data", http::pageBody(std::move(items), paging, page.total)}}};
}

}  // namespace

// The handlers capture ctx by reference, so it must outlive the router. The endpoint itself is a
// plain function pointer and is copied.
void registerMessageEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Returns the coroutine without awaiting it; it holds a reference to the request, which must
  // stay alive until the coroutine ends.
  auto bindAsync = [&ctx](boost::asio::awaitable<Reply> (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::put, "/chats/messages/{message_id}", bind(updateMessage));
  router.add(verb::delete_, "/chats/messages/{message_id}", bind(deleteMessage));
  router.add(verb::post, "/chats/messages/{message_id}/reactions", bind(toggleReaction));
  router.addAsync(verb::post, "/chats/messages/{message_id}/forward", bindAsync(forwardMessage));
  router.add(verb::get, "/chats/{chat_id}/messages", bind(listMessages));
  router.addAsync(verb::post, "/chats/{chat_id}/messages", bindAsync(sendMessage));
  router.addAsync(verb::post, "/chats/{chat_id}/audio", bindAsync(sendAudio));
  router.add(verb::post, "/chats/{chat_id}/messages/read", bind(markRead));
  router.add(verb::get, "/chats/{chat_id}/files", bind(listFiles));
}

}  // namespace zibo::api
