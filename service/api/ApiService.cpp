/*
 * Takes a received HTTP message to a finished response. handle answers CORS preflights itself and
 * passes the rest to route, which either reads the body through readRequest and dispatches it to
 * the router the constructor filled, or serves an uploaded file. Failures are reported by
 * throwing, and route turns the exceptions into JSON answers, so handle can add CORS headers and
 * log for success and failure alike. bodyLimitFor stands apart and works from the path, the config
 * and the kind of body alone.
 */
#include "api/ApiService.h"

#include "api/auth/AuthEndpoints.h"
#include "api/broadcasting/BroadcastingEndpoints.h"
#include "api/chats/ChannelEndpoints.h"
#include "api/chats/ChatEndpoints.h"
#include "api/chats/ChatSearchEndpoints.h"
#include "api/chats/MessageEndpoints.h"
#include "api/chats/ScheduledMessageEndpoints.h"
#include "api/chats/WebhookEndpoints.h"
#include "api/enterprises/ConnectionEndpoints.h"
#include "api/enterprises/EnterpriseEndpoints.h"
#include "api/enterprises/InvitationEndpoints.h"
#include "api/enterprises/MemberEndpoints.h"
#include "api/environments/EnvironmentEndpoints.h"
#include "api/environments/EnvironmentMemberEndpoints.h"
#include "api/environments/FolderEndpoints.h"
#include "api/gifs/GifEndpoints.h"
#include "api/notifications/NotificationEndpoints.h"
#include "api/onboarding/OnboardingEndpoints.h"
#include "api/preview/LinkPreviewEndpoints.h"
#include "api/testing/TestClockEndpoints.h"
#include "api/updates/UpdateEndpoints.h"
#include "api/users/UserEndpoints.h"
#include "http/ApiError.h"
#include "http/Cors.h"
#include "http/HttpSession.h"
#include "store/DurableFile.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zibo::api {

namespace beast_http = http::beast_http;

namespace {

// Bytes that are not JSON (an image): served as the type they are, never sniffed as another.
http::Response fileResponse(http::Reply& reply, unsigned version, bool keepAlive) {
  // The body is moved out of reply below, so the caller must not use rawBody afterwards.
  http::Response response{static_cast<beast_http::status>(reply.status), version};
  response.set(beast_http::field::content_type, reply.contentType);
  response.set("X-Content-Type-Options", "nosniff");
  response.set(beast_http::field::cache_control, "public, max-age=3600");
  response.body() = std::move(reply.rawBody);
  response.keep_alive(keepAlive);
  // Sets the Content-Length from the body, so it has to come after the body is in place.
  response.prepare_payload();
  return response;
}

}  // namespace

// Keeps only a reference to ctx, which therefore has to outlive this object.
ApiService::ApiService(ServiceContext& ctx) : ctx_(ctx) {
  registerAuthEndpoints(router_, ctx_);
  registerUserEndpoints(router_, ctx_);
  registerEnterpriseEndpoints(router_, ctx_);
  registerMemberEndpoints(router_, ctx_);
  registerInvitationEndpoints(router_, ctx_);
  registerConnectionEndpoints(router_, ctx_);
  registerEnvironmentEndpoints(router_, ctx_);
  registerEnvironmentMemberEndpoints(router_, ctx_);
  registerFolderEndpoints(router_, ctx_);
  registerOnboardingEndpoints(router_, ctx_);
  registerBroadcastingEndpoints(router_, ctx_);
  registerChatSearchEndpoints(router_, ctx_);
  registerScheduledMessageEndpoints(router_, ctx_);
  registerChannelEndpoints(router_, ctx_);
  registerWebhookEndpoints(router_, ctx_);
  registerChatEndpoints(router_, ctx_);
  registerMessageEndpoints(router_, ctx_);
  registerNotificationEndpoints(router_, ctx_);
  registerLinkPreviewEndpoints(router_, ctx_);
  registerUpdateEndpoints(router_, ctx_);
  registerGifEndpoints(router_, ctx_);
  // Without the flag the test clock's endpoints aren't registered at all, rather than refused
  // inside a handler.
  if (ctx_.config.testClock) registerTestClockEndpoints(router_, ctx_);
}

// The request method isn't looked at, and paths outside /api get maxBodyBytes.
std::uint64_t bodyLimitFor(const ServiceConfig& config, std::string_view path, bool multipart) {
  const auto s = http::splitPath(path);
  if (s.empty() || s[0] != "api") return config.maxBodyBytes;
  // substr(4) drops the leading /api. The webhook rule comes before the multipart one, so a form
  // posted to a webhook gets no larger limit, and min keeps that limit from exceeding a lowered
  // maxBodyBytes.
  if (auto limit = webhookBodyLimit(path.substr(4))) return std::min<std::uint64_t>(*limit, config.maxBodyBytes);
  if (!multipart) return config.maxBodyBytes;
  // For /api/chats/7/messages the parts are api, chats, 7 and messages: size 4, with s[3] naming
  // the action. Comparing exact sizes keeps longer paths at the small limit.
  const bool chats = s.size() >= 4 && s[1] == "chats";
  // /api/chats/{chat_id}/messages, /api/chats/{chat_id}/messages/scheduled, /api/chats/{chat_id}/audio
  const bool send = chats && ((s.size() == 4 && (s[3] == "messages" || s[3] == "audio")) ||
                              (s.size() == 5 && s[3] == "messages" && s[4] == "scheduled"));
  // /api/chats/messages/{message_id}/forward
  const bool forward = chats && s.size() == 5 && s[2] == "messages" && s[4] == "forward";
  // With the defaults a send may take 525336576 bytes against 10485760 elsewhere. max keeps a
  // maxBodyBytes set above maxUploadBytes from making sends the stricter case.
  return send || forward ? std::max(config.maxUploadBytes, config.maxBodyBytes) : config.maxBodyBytes;
}

// The parameters are references used across suspensions, so the caller has to keep them alive
// until the coroutine has finished.
boost::asio::awaitable<http::Response> ApiService::handle(const http::Message& message,
                                                         const http::RequestTarget& target,
                                                         const std::string& peerAddress,
                                                         std::optional<http::ReceivedForm>& form) {
  const auto started = std::chrono::steady_clock::now();
  // A co_await result only ever initialises a variable: GCC 12 mishandles it inside a
  // conditional expression or an assignment.
  const bool preflight = message.method() == beast_http::verb::options;
  // A preflight is answered without the router, so no handler runs for it.
  http::Response response = preflight ? http::preflightResponse(message) : http::Response{};
  if (!preflight) {
    auto routed = co_await route(message, target, peerAddress, form);
    response = std::move(routed);
  }
  // Done after routing so that error answers carry the headers too; without them a browser keeps
  // the response from the calling page. A missing Origin header reads as an empty string.
  http::addCorsHeaders(response, std::string(message[beast_http::field::origin]));
  if (ctx_.config.verbose) {
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    std::cerr << "[http] " << message.method_string() << ' ' << redactedPath(target.path) << ' '
              << response.result_int() << ' ' << elapsed.count() << " ms\n";
  }
  co_return response;
}

// path and query are taken by value so that they live in the coroutine's own frame. A body of
// 65535 bytes is read inline, one of 65536 by a worker, and only the inline way passes the form
// on.
boost::asio::awaitable<http::ApiRequest> ApiService::readRequest(const http::Message& message, std::string path,
                                                                 http::QueryMap query,
                                                                 std::optional<http::ReceivedForm>& form) {
  // Reading a large JSON body takes long enough to hold up everyone on this thread, so it
  // is done by a worker. A form was already read as it arrived.
  if (message.body().size() < kInlineBodyBytes)
    co_return http::readApiRequest(message, std::move(path), std::move(query), std::move(form));
  // message is captured by reference: this coroutine waits for the worker, so the caller's message
  // stays alive meanwhile. mutable is needed to move path and query out, which also makes the
  // lambda good for one call only.
  auto reading = [&message, path = std::move(path), query = std::move(query)]() mutable {
    return http::readApiRequest(message, std::move(path), std::move(query));
  };
  auto request = co_await ctx_.workers.run(reading);
  co_return request;
}

// The std::exception clause has to stay last, because it would also take the JSON library's errors
// and answer 500 in place of 422.
boost::asio::awaitable<http::Response> ApiService::route(const http::Message& message,
                                                        const http::RequestTarget& target,
                                                        const std::string& peerAddress,
                                                        std::optional<http::ReceivedForm>& form) {
  const unsigned version = message.version();
  const bool keepAlive = message.keep_alive();
  const auto& path = target.path;
  try {
    // Asking for the slash keeps a path like /apiary out. The router sees the path without the
    // prefix: /api/users becomes /users and a bare /api becomes /.
    if (path == "/api" || path.starts_with("/api/")) {
      // Temporaries inside a co_await expression are another thing GCC 12 gets wrong.
      std::string apiPath = path.size() > 4 ? path.substr(4) : "/";
      auto query = http::parseQuery(target.query);
      auto request = co_await readRequest(message, std::move(apiPath), std::move(query), form);
      request.peerAddress = peerAddress;
      auto reply = co_await router_.dispatch(request);
      // A 204 must not have a body, so it skips the JSON helpers.
      if (reply.status == 204) {
        http::Response empty{beast_http::status::no_content, version};
        empty.keep_alive(keepAlive);
        co_return empty;
      }
      // The order decides what a reply means: a content type marks raw bytes of that type, rawBody
      // alone is finished JSON text, and otherwise body is serialised.
      if (!reply.contentType.empty()) co_return fileResponse(reply, version, keepAlive);
      if (!reply.rawBody.empty())
        co_return http::rawJsonResponse(reply.status, std::move(reply.rawBody), version, keepAlive);
      co_return http::jsonResponse(reply.status, reply.body, version, keepAlive);
    }
    // 9 is the length of /storage/, so /storage/a/b.png asks for a/b.png. Other methods fall
    // through to the 404.
    if (path.starts_with("/storage/") &&
        (message.method() == beast_http::verb::get || message.method() == beast_http::verb::head))
      co_return serveFile(message, path.substr(9));
    // Caught just below, so an unknown path gets the same JSON form as other errors.
    throw http::ApiError(404, "Rota não encontrada.");
  } catch (const http::ApiError& e) {
    auto response = http::jsonResponse(e.status(), e.body(), version, keepAlive);
    if (e.retryAfterSeconds()) response.set(beast_http::field::retry_after, std::to_string(*e.retryAfterSeconds()));
    co_return response;
  } catch (const store::FileWriteError& e) {
    // substr caps the logged path at 64 characters.
    std::cerr << "[http] " << message.method_string() << ' ' << redactedPath(path).substr(0, 64)
              << " failed: " << e.what() << '\n';
    if (e.diskFull())
      co_return http::jsonResponse(507, {{"message", "Espaço em disco insuficiente: nada foi gravado."}}, version,
                                   keepAlive);
    co_return http::jsonResponse(500, {{"message", "Não foi possível gravar os dados."}}, version, keepAlive);
  } catch (const nlohmann::json::exception&) {
    // A field of the wrong type that a handler reads unchecked ends up here and is answered as
    // invalid input.
    co_return http::jsonResponse(422, {{"message", "Dados inválidos."}}, version, keepAlive);
  } catch (const std::exception& e) {
    // The detail goes to the log only; the client gets a general text.
    std::cerr << "[http] " << message.method_string() << ' ' << redactedPath(path).substr(0, 64)
              << " failed: " << e.what() << '\n';
    co_return http::jsonResponse(500, {{"message", "Erro interno do servidor."}}, version, keepAlive);
  }
}

// Called inside route's try block, so what it throws becomes a JSON answer. The whole file is read
// into memory before the response is built.
http::Response ApiService::serveFile(const http::Message& message, const std::string& path) {
  auto file = ctx_.uploads.resolve(path);
  if (!file) throw http::ApiError::notFound("Arquivo não encontrado.");
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  http::Response response{beast_http::status::ok, message.version()};
  // extension() includes the dot, so .png becomes png. The resolved name must have an extension,
  // since substr(1) throws on an empty string.
  response.set(beast_http::field::content_type, store::contentTypeForExtension(file->extension().string().substr(1)));
  response.set("X-Content-Type-Options", "nosniff");
  response.set(beast_http::field::cache_control, "public, max-age=3600");
  if (message.method() != beast_http::verb::head) response.body() = bytes.str();
  response.keep_alive(message.keep_alive());
  response.prepare_payload();
  return response;
}

}  // namespace zibo::api
