/*
 * Adds a POST route that shifts the message scheduler's clock by a number of seconds from the body
 * and answers with the time the scheduler then reads.
 */
#include "api/testing/TestClockEndpoints.h"

#include "api/Records.h"
#include "api/chats/MessageScheduler.h"
#include "http/ApiError.h"
#include "store/Clock.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;

namespace {

// Ten years of 366 days, 316,224,000 seconds, in either direction: a negative step passes the
// check too.
constexpr std::int64_t kMaxStepSeconds = 10LL * 366 * 24 * 3600;

Reply advanceClock(ServiceContext& ctx, ApiRequest& request) {
  auto it = request.body.find("advance_seconds");
  if (it == request.body.end() || !it->is_number_integer() || it->get<std::int64_t>() < -kMaxStepSeconds ||
      it->get<std::int64_t>() > kMaxStepSeconds)
    throw ApiError::invalidField("advance_seconds", "Informe advance_seconds, um número inteiro de segundos.");
  // Input is checked first, so a bad step gets the field error even when no scheduler runs.
  if (!ctx.messageScheduler) throw ApiError(503, "O agendador não está em execução.");
  ctx.messageScheduler->advanceClock(it->get<std::int64_t>());
  return {200, {{"data", {{"now", isoTime(store::formatTimestamp(ctx.messageScheduler->now()))}}}}};
}

}  // namespace

void registerTestClockEndpoints(http::Router& router, ServiceContext& ctx) {
  router.add(http::beast_http::verb::post, "/test/clock", [&ctx](ApiRequest& r) { return advanceClock(ctx, r); });
}

}  // namespace zibo::api
