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

// Each pair is registered in both orders: the literal route must win either way.
TEST(Router, PrefersLiteralSegmentsWhateverTheRegistrationOrder) {
  struct Case {
    const char* literal;
    const char* parameter;
    const char* literalPath;
    const char* parameterPath;
  };
  const Case cases[] = {
      {"/card/order", "/card/{id}", "/card/order", "/card/42"},
      {"/admin/environment-models/pending", "/admin/environment-models/{id}", "/admin/environment-models/pending",
       "/admin/environment-models/7"},
      {"/folder/move-item", "/folder/{id}", "/folder/move-item", "/folder/3"},
      {"/chats/search", "/chats/{chat_id}", "/chats/search", "/chats/9"},
      {"/environment/color/emoji", "/environment/{id}/{action}", "/environment/color/emoji", "/environment/5/tags"},
      // The first segment that differs decides: a literal there beats a literal later on.
      {"/environment/user/{id}", "/environment/{id}/uuid", "/environment/user/uuid", "/environment/abc/uuid"},
  };
  for (const auto& c : cases) {
    for (bool literalFirst : {true, false}) {
      Router router;
      auto literal = [](ApiRequest&) { return Reply{200, {{"route", "literal"}}}; };
      auto parameter = [](ApiRequest&) { return Reply{200, {{"route", "parameter"}}}; };
      if (literalFirst) {
        router.add(beast_http::verb::get, c.literal, literal);
        router.add(beast_http::verb::get, c.parameter, parameter);
      } else {
        router.add(beast_http::verb::get, c.parameter, parameter);
        router.add(beast_http::verb::get, c.literal, literal);
      }
      auto request = requestFor(beast_http::verb::get, c.literalPath);
      EXPECT_EQ(dispatch(router, request).body["route"], "literal") << c.literalPath << (literalFirst ? "" : " (reversed)");
      auto other = requestFor(beast_http::verb::get, c.parameterPath);
      EXPECT_EQ(dispatch(router, other).body["route"], "parameter") << c.parameterPath;
    }
  }
}

TEST(Router, AnotherMethodOnALiteralPathFallsToTheParameterRoute) {
  Router router;
  router.add(beast_http::verb::get, "/folder/move-folder-to-folder", [](ApiRequest&) { return Reply{200, {}}; });
  router.add(beast_http::verb::put, "/folder/{id}", [](ApiRequest& r) { return Reply{200, {{"id", r.param("id")}}}; });
  auto put = requestFor(beast_http::verb::put, "/folder/move-folder-to-folder");
  EXPECT_EQ(dispatch(router, put).body["id"], "move-folder-to-folder");
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::delete_, "/folder/move-folder-to-folder")), 405u);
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
