/*
 * Lets channel managers keep one webhook per channel and turns posts from outside tools into
 * channel messages. The management endpoints first find the user, then the channel they manage,
 * then its webhook. An incoming post has no user: the token in its path alone finds the webhook.
 * The store gets only the token's hash and its last characters, so the full address can be shown
 * only in the answers that create or regenerate it. The two path helpers at the end go by the
 * address prefix and must stay in step with the route.
 */
#include "api/chats/WebhookEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/ChatText.h"
#include "api/chats/MessageEvents.h"
#include "api/chats/WebhookPayload.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/RateLimiter.h"
#include "security/Digest.h"
#include "security/Random.h"

#include <memory>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// Written without "/api", as the router and webhookBodyLimit see paths; hookAddress puts that part
// in front.
constexpr std::string_view kHookPrefix = "/hooks/chat/";
constexpr std::size_t kIncomingBodyLimit = 64 * 1024;
constexpr std::size_t kMaxWebhookName = 100;
// What randomToken returns for this many bytes must pass plausibleSecret, or receive would answer
// 404 to a fresh address.
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kHintLength = 4;
// An outside tool may post 20 messages at once, then one a second.
constexpr int kBurst = 20;
constexpr auto kRefill = std::chrono::seconds(1);

// One answer for a malformed, unknown or inactive token, so the sender cannot tell which it was.
ApiError webhookNotFound() { return ApiError::notFound("Webhook não encontrado."); }

// The token lives only as long as the request that made it; the hash and the hint are what gets
// stored.
struct Secret {
  std::string token;
  std::string hash;
  std::string hint;
};

// The hint is the token's tail: one ending in "x7Qa" is later shown as dots followed by "x7Qa".
// The token must have at least kHintLength characters for the cut to work.
Secret newSecret() {
  auto token = security::randomToken(kTokenBytes);
  return {token, security::sha256Hex(token), token.substr(token.size() - kHintLength)};
}

std::string hookAddress(const ServiceConfig& config, std::string_view secret) {
  return config.publicUrl + "/api" + std::string(kHookPrefix) + std::string(secret);
}

// The address is shown whole only in the answer that made its secret; afterwards it is masked.
nlohmann::json webhookRecord(ServiceContext& ctx, const store::ChatWebhook& webhook, const Secret* secret,
                             bool withChat) {
  // A null secret means that the token is no longer known, so the address is built from dots and
  // the hint, and url_masked tells the client not to offer it for copying.
  nlohmann::json out = {
      {"id", webhook.id},
      {"uuid", webhook.uuid},
      {"chat_id", webhook.chatId},
      {"url", secret ? hookAddress(ctx.config, secret->token) : hookAddress(ctx.config, "••••••••" + webhook.tokenHint)},
      {"url_masked", secret == nullptr},
      {"active", webhook.active},
      {"name", webhook.name ? nlohmann::json(*webhook.name) : nlohmann::json(nullptr)},
      {"last_used_at", webhook.lastUsedAt ? nlohmann::json(isoTime(*webhook.lastUsedAt)) : nlohmann::json(nullptr)},
      {"created_at", isoTime(webhook.createdAt)},
      {"updated_at", isoTime(webhook.updatedAt)},
  };
  if (withChat) out["chat"] = {{"id", webhook.chatId}, {"name", webhook.chatName}};
  return out;
}

// The channel whose webhook the caller manages.
store::Chat managedChannel(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  // The right to manage is settled before the kind of chat, so the kind is reported only to
  // someone who passed that check.
  auto managed = requireChannelManager(ctx, request.idParam("chat_id"), userId);
  if (managed.open.entry.chat.kind != "channel")
    throw ApiError::invalidField("chat_id", "Apenas canais têm webhook.");
  return managed.open.entry.chat;
}

// For the endpoints that need a webhook to act on; readWebhook asks the store itself, as none is a
// normal answer there.
store::ChatWebhook existingWebhook(ServiceContext& ctx, std::int64_t chatId) {
  auto webhook = ctx.webhooks.findByChat(chatId);
  if (!webhook) throw webhookNotFound();
  return *webhook;
}

// A trimmed name, or nothing for null or an empty text.
std::optional<std::string> webhookName(const nlohmann::json& body) {
  // The wide limit here leaves the real one to the check after trimming, so a 100-character name
  // with spaces around it passes. That check counts characters, not bytes: 100 accented letters
  // fit.
  auto raw = http::optionalString(body, "name", 64 * 1024);
  if (!raw) return std::nullopt;
  auto name = trimmedText(withoutControlCharacters(*raw, false));
  if (characterCount(name) > kMaxWebhookName)
    throw ApiError::invalidField("name", "O nome do webhook pode ter no máximo 100 caracteres.");
  if (name.empty()) return std::nullopt;
  return name;
}

Reply readWebhook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto chat = managedChannel(ctx, request, caller.user.id);
  auto webhook = ctx.webhooks.findByChat(chat.id);
  // A channel without a webhook answers 200 with null data, not 404.
  return {200, {{"data", webhook ? webhookRecord(ctx, *webhook, nullptr, false) : nlohmann::json(nullptr)}}};
}

Reply createWebhook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto chat = managedChannel(ctx, request, caller.user.id);
  auto name = webhookName(request.body);
  auto secret = newSecret();
  auto webhook = ctx.webhooks.create({chat.id, name, secret.hash, secret.hint, caller.user.id});
  // The store gives nothing back when the channel already has one; the new secret is then dropped
  // and the existing address keeps working.
  if (!webhook) throw ApiError(409, "Este canal já tem um webhook.");
  return {201, {{"message", "Webhook criado."}, {"data", webhookRecord(ctx, *webhook, &secret, false)}}};
}

Reply updateWebhook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto chat = managedChannel(ctx, request, caller.user.id);
  auto webhook = existingWebhook(ctx, chat.id);
  // Presence is what counts, not the value: a null name is a request to clear the name, while
  // leaving the field out keeps it.
  const bool switches = request.body.contains("active");
  const bool renames = request.body.contains("name");
  if (!switches && !renames) throw ApiError::invalidField("active", "Envie active ou name.");
  if (switches) {
    const auto& active = request.body["active"];
    if (!active.is_boolean()) throw ApiError::invalidField("active", "O campo active deve ser verdadeiro ou falso.");
    ctx.webhooks.setActive(webhook.id, active.get<bool>());
  }
  if (renames) ctx.webhooks.setName(webhook.id, webhookName(request.body));
  // When both fields are sent, the message speaks of the switch only.
  const char* message = !switches ? "Nome do webhook atualizado."
                        : request.body["active"].get<bool>() ? "Webhook ativado."
                                                               : "Webhook desativado.";
  // Read again, so that the answer shows the stored values and not those loaded before the change.
  return {200, {{"message", message}, {"data", webhookRecord(ctx, existingWebhook(ctx, chat.id), nullptr, false)}}};
}

Reply deleteWebhook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto chat = managedChannel(ctx, request, caller.user.id);
  ctx.webhooks.remove(existingWebhook(ctx, chat.id).id);
  return {200, {{"message", "Webhook removido."}}};
}

Reply regenerateWebhook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto chat = managedChannel(ctx, request, caller.user.id);
  auto webhook = existingWebhook(ctx, chat.id);
  auto secret = newSecret();
  // The old hash is overwritten, so the former address stops being found at once. The webhook
  // keeps its id, and with it its rate limit.
  ctx.webhooks.replaceToken(webhook.id, secret.hash, secret.hint);
  return {200, {{"message", "Webhook regenerado."}, {"data", webhookRecord(ctx, existingWebhook(ctx, chat.id), &secret, false)}}};
}

Reply enterpriseWebhooks(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto id = http::parsePositiveId(request.param("enterprise_id"));
  // An id that is not a positive number is answered like an enterprise that does not exist.
  if (!id) throw ApiError::notFound("Empresa não encontrada.");
  auto access = requireMember(ctx, caller.user.id, *id);
  nlohmann::json list = nlohmann::json::array();
  // The store picks the webhooks by the caller's role, told by the admin flag. Each record also
  // names its chat, since this list spans channels.
  for (const auto& webhook : ctx.webhooks.managedBy(caller.user.id, access.enterprise.id, access.isAdmin()))
    list.push_back(webhookRecord(ctx, webhook, nullptr, true));
  return {200, {{"data", list}}};
}

// Turns away text that cannot be a token before any hashing or lookup: 15 characters are refused,
// 16 are accepted. The loop reads unsigned char because std::isalnum is undefined for negative
// values.
bool plausibleSecret(std::string_view token) {
  if (token.size() < 16 || token.size() > 128) return false;
  for (unsigned char c : token)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

// An outside tool's post: the card appears in the channel for everyone who has it open, and
// counts as unread for every participant.
Reply receive(ServiceContext& ctx, http::RateLimiter& limiter, ApiRequest& request) {
  const auto& token = request.param("token");
  if (!plausibleSecret(token)) throw webhookNotFound();
  // Stored hashes can be matched only by hashing the received token the same way.
  auto webhook = ctx.webhooks.findByTokenHash(security::sha256Hex(token));
  if (!webhook || !webhook->active) throw webhookNotFound();
  auto chat = ctx.chats.findById(webhook->chatId);
  if (!chat) throw webhookNotFound();

  // Counted per webhook and only after it was found, so unknown tokens use up nobody's allowance.
  // It comes before the body is read, so malformed posts count too.
  const auto verdict = limiter.take(webhook->id);
  if (!verdict.allowed) {
    // Rounded up to whole seconds, and at least 1, so a sender who waits that long is not early:
    // 300 ms gives 1, 1200 ms gives 2.
    const auto seconds = std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::seconds>(verdict.retryAfter).count());
    throw ApiError::tooManyAttempts("Muitas mensagens em pouco tempo. Tente novamente em instantes.", seconds);
  }

  // The result is either a problem, answered as a field error, or the finished card; the webhook's
  // name goes in for the card to use.
  auto read = readWebhookPayload(request.body, webhook->name);
  if (auto* problem = std::get_if<WebhookPayloadError>(&read)) throw ApiError::invalidField("message", problem->message);
  const auto& card = std::get<WebhookCard>(read);

  // No author is set, as the post comes from a tool and not from a user.
  store::NewMessage post;
  post.chatId = chat->id;
  post.kind = "webhook";
  post.text = card.text;
  post.system = card.system;
  post.webhook = card.card;
  // Set after the card is copied in, so the id is always that of the webhook that received the
  // post.
  post.webhook["id"] = webhook->id;
  const auto message = ctx.chatMessages.add(post).message;
  ctx.webhooks.markUsed(webhook->id);
  // Announced only once the message is stored, as the event needs the stored message with its id.
  announceNewMessage(ctx, *chat, message);
  return {201, {{"message", "Mensagem publicada."}, {"data", {{"id", message.base.id}}}}};
}

}  // namespace

// Takes the path without "/api". Nothing means that this code sets no limit of its own for the
// path.
std::optional<std::size_t> webhookBodyLimit(std::string_view apiPath) {
  if (apiPath.starts_with(kHookPrefix)) return kIncomingBodyLimit;
  return std::nullopt;
}

std::string redactedPath(std::string_view path) {
  constexpr std::string_view prefix = "/api/hooks/chat/";
  if (path.starts_with(prefix)) return std::string(prefix) + "***";
  return std::string(path);
}

void registerWebhookEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::get, "/chats/{chat_id}/webhook", bind(readWebhook));
  router.add(verb::post, "/chats/{chat_id}/webhook", bind(createWebhook));
  router.add(verb::patch, "/chats/{chat_id}/webhook", bind(updateWebhook));
  router.add(verb::delete_, "/chats/{chat_id}/webhook", bind(deleteWebhook));
  router.add(verb::post, "/chats/{chat_id}/webhook/regenerate", bind(regenerateWebhook));
  router.add(verb::get, "/enterprise/{enterprise_id}/webhooks", bind(enterpriseWebhooks));
  // One limiter serves all webhooks, with the webhook id as its key. The handler shares its
  // ownership, so the counts last beyond this function and from one request to the next.
  auto limiter = std::make_shared<http::RateLimiter>(kBurst, kRefill);
  router.add(verb::post, "/hooks/chat/{token}",
             [&ctx, limiter](ApiRequest& request) { return receive(ctx, *limiter, request); });
}

}  // namespace zibo::api
