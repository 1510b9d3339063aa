/*
 * Answers GET /chats/search in two modes: with a chat_id it returns a page of matching messages in
 * that chat, without one a page of chats with their number of matches. Either way the caller and
 * the text are checked first, then a SearchScope is filled from the access check and handed to
 * ctx.chatSearch. The scope carries the viewer, the enterprise and the privilege, so it has to be
 * complete before a query runs.
 */
#include "api/chats/ChatSearchEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/ChatText.h"
#include "api/chats/SearchQuery.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/Pagination.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// Limits in characters of the trimmed text. The error messages in searchText spell out both
// numbers, so they change together.
constexpr std::size_t kMinCharacters = 2;
constexpr std::size_t kMaxCharacters = 200;
constexpr std::int64_t kMessagesPerPage = 20;
constexpr std::int64_t kChatsPerPage = 50;

// UTF-8 is checked first because trimming and counting assume well-formed text. " é " trims to one
// character, though two bytes, and is refused. A missing parameter is treated as empty and gets
// the same too-short error.
std::string searchText(const ApiRequest& request) {
  auto it = request.query.find("search");
  const std::string raw = it == request.query.end() ? "" : it->second;
  if (!http::isValidUtf8(raw)) throw ApiError::invalidField("search", "A busca contém caracteres inválidos.");
  auto text = trimmedText(raw);
  if (characterCount(text) < kMinCharacters)
    throw ApiError::invalidField("search", "Digite ao menos 2 caracteres para buscar.");
  if (characterCount(text) > kMaxCharacters)
    throw ApiError::invalidField("search", "A busca pode ter no máximo 200 caracteres.");
  return text;
}

// An author takes precedence; a webhook message without one gets a fixed sender with a null id;
// another message without an author has a null sender.
nlohmann::json hitRecord(ServiceContext& ctx, const store::MessageHit& hit) {
  const auto& message = hit.message;
  nlohmann::json sender = nullptr;
  if (message.author)
    sender = {{"id", message.author->id},
              {"name", message.author->name},
              {"photo", publicFileUrl(ctx.config, message.author->profilePhotoPath)}};
  else if (hit.kind == "webhook")
    sender = {{"id", nullptr}, {"name", "Webhook"}, {"photo", nullptr}};
  nlohmann::json out = {
      {"id", message.id},
      {"chat_id", message.chatId},
      {"message", message.text},
      {"content", {{"text", message.text}}},
      {"kind", hit.kind},
      {"sender", sender},
      {"created_at", isoTime(message.sentAt)},
  };
  return out;
}

// A page of hits ranked best first, in one chat or across every chat the caller may open.
Reply searchMessages(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto text = searchText(request);

  store::SearchScope scope;
  scope.viewerId = caller.user.id;
  // An empty chat_id counts as absent and searches across chats.
  if (auto chat = request.query.find("chat_id"); chat != request.query.end() && !chat->second.empty()) {
    auto chatId = http::parsePositiveId(chat->second);
    // A malformed id gets the chat-not-found answer, not a field error.
    if (!chatId) throw chatNotFound();
    auto open = openChat(ctx, *chatId, caller.user.id);
    // Taken from the opened chat and not from the request, so a chat is searched under its own
    // enterprise even when the caller comes from another.
    scope.enterpriseId = open.entry.chat.enterpriseId;
    scope.privileged = reachesEveryEnvironment(open.access);
    scope.chatId = *chatId;
  } else {
    auto access = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
    scope.enterpriseId = access.enterprise.id;
    scope.privileged = reachesEveryEnvironment(access);
  }

  // May hold no query even for text that passed the length check; both modes then answer 200 with
  // an empty page and a total of 0.
  const auto query = fullTextQuery(text);
  if (scope.chatId) {
    const auto page = http::pageRequestFrom(request.query, kMessagesPerPage, kMessagesPerPage);
    nlohmann::json hits = nlohmann::json::array();
    std::int64_t total = 0;
    if (query) {
      auto found = ctx.chatSearch.messages(scope, *query, page.perPage, page.offset());
      for (const auto& message : found.messages) hits.push_back(hitRecord(ctx, message));
      total = found.total;
    }
    return {200, http::pageBody(std::move(hits), page, total)};
  }

  const auto page = http::pageRequestFrom(request.query, kChatsPerPage, kChatsPerPage);
  std::vector<store::ChatHits> chats;
  if (query) chats = ctx.chatSearch.chats(scope, *query);
  nlohmann::json summaries = nlohmann::json::array();
  // The store returns the full list of chats, so the page is cut here. With 120 chats, offset 100
  // and 50 per page, end is 120 and 20 are sent; an offset past the end sends none, and the total
  // stays 120.
  const auto end = std::min<std::int64_t>(static_cast<std::int64_t>(chats.size()), page.offset() + page.perPage);
  for (auto i = page.offset(); i < end; ++i) {
    const auto& chat = chats[static_cast<std::size_t>(i)];
    summaries.push_back(
        {{"chat_id", chat.chatId}, {"chat_name", chat.name}, {"chat_type", chat.kind}, {"messages_count", chat.count}});
  }
  return {200, http::pageBody(std::move(summaries), page, static_cast<std::int64_t>(chats.size()))};
}

}  // namespace

// The handler keeps a reference to ctx, which must outlive the router.
void registerChatSearchEndpoints(http::Router& router, ServiceContext& ctx) {
  router.add(verb::get, "/chats/search", [&ctx](ApiRequest& request) { return searchMessages(ctx, request); });
}

}  // namespace zibo::api
