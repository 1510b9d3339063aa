/*
 * Registers handlers on a Router and sends hand-made requests through its dispatch, with no
 * network involved. Dispatch is a coroutine, so a helper runs it to the end on an io_context of
 * its own. A handler answers with a Reply, while the router's own refusals arrive as an ApiError;
 * statusOf turns both into a plain status number.
 */
#include "http/ApiError.h"
#include "http/Router.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

using namespace zibo::http;

namespace {
// Runs the router's dispatch to its end.
Reply dispatch(const Router& router, ApiRequest& request) {
  boost::asio::io_context ioc;
  auto done = boost::asio::co_spawn(ioc, router.dispatch(request), boost::asio::use_future);
  // The coroutine runs inside this call, on this thread. Calling get first would wait forever. An
  // exception from the coroutine is kept in the future and thrown again by get, which is how an
  // ApiError reaches statusOf.
  ioc.run();
  return done.get();
}

ApiRequest requestFor(beast_http::verb method, std::string path) {
  ApiRequest r;
  r.method = method;
  r.path = std::move(path);
  return r;
}

// Takes the request by value because dispatch needs one it can modify, and the tests pass
// temporaries.
unsigned statusOf(const Router& router, ApiRequest request) {
  try {
    return dispatch(router, request).status;
  } catch (const ApiError& e) {
    return e.status();
  }
}
}  // namespace

TEST(Router, MatchesFixedPathsBeforeParametersAndFillsParameters) {
  Router router;
  // Both PUT routes fit this path; the status 201 proves that the fixed one ran and not the one
  // with {id}.
  router.add(beast_http::verb::put, "/user/change-password", [](ApiRequest&) { return Reply{201, {}}; });
  router.add(beast_http::verb::put, "/user/{id}", [](ApiRequest& r) { return Reply{200, {{"id", r.param("id")}}}; });
  router.add(beast_http::verb::get, "/enterprise/{uuid}/uuid",
             [](ApiRequest& r) { return Reply{200, {{"uuid", r.param("uuid")}}}; });

  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::put, "/user/change-password")), 201u);
  auto r = requestFor(beast_http::verb::put, "/user/42");
  EXPECT_EQ(dispatch(router, r).body["id"], "42");
  auto e = requestFor(beast_http::verb::get, "/enterprise/abc/uuid");
  EXPECT_EQ(dispatch(router, e).body["uuid"], "abc");
}

TEST(Router, TellsUnknownPathsFromWrongMethods) {
  Router router;
  router.add(beast_http::verb::get, "/user-language", [](ApiRequest&) { return Reply{}; });
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::get, "/nothing")), 404u);
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::delete_, "/user-language")), 405u);
  // A route must match the whole path, so a further segment makes it unknown (404) and not a wrong
  // method (405).
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::get, "/user-language/extra")), 404u);
}

TEST(Router, NonNumericIdParametersAreUnknownRecords) {
  ApiRequest r;
  // The text starts with digits, so a parser that stops at the first letter would take it for
  // record 12.
  r.params["id"] = "12abc";
  EXPECT_THROW(r.idParam("id"), ApiError);
  r.params["id"] = "12";
  EXPECT_EQ(r.idParam("id"), 12);
}
