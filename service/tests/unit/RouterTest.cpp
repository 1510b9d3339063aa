#include "http/ApiError.h"
#include "http/Router.h"

#include <gtest/gtest.h>

using namespace zibo::http;

namespace {
ApiRequest requestFor(beast_http::verb method, std::string path) {
  ApiRequest r;
  r.method = method;
  r.path = std::move(path);
  return r;
}

unsigned statusOf(const Router& router, ApiRequest request) {
  try {
    return router.dispatch(request).status;
  } catch (const ApiError& e) {
    return e.status();
  }
}
}  // namespace

TEST(Router, MatchesFixedPathsBeforeParametersAndFillsParameters) {
  Router router;
  router.add(beast_http::verb::put, "/user/change-password", [](ApiRequest&) { return Reply{201, {}}; });
  router.add(beast_http::verb::put, "/user/{id}", [](ApiRequest& r) { return Reply{200, {{"id", r.param("id")}}}; });
  router.add(beast_http::verb::get, "/enterprise/{uuid}/uuid",
             [](ApiRequest& r) { return Reply{200, {{"uuid", r.param("uuid")}}}; });

  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::put, "/user/change-password")), 201u);
  auto r = requestFor(beast_http::verb::put, "/user/42");
  EXPECT_EQ(router.dispatch(r).body["id"], "42");
  auto e = requestFor(beast_http::verb::get, "/enterprise/abc/uuid");
  EXPECT_EQ(router.dispatch(e).body["uuid"], "abc");
}

TEST(Router, TellsUnknownPathsFromWrongMethods) {
  Router router;
  router.add(beast_http::verb::get, "/user-language", [](ApiRequest&) { return Reply{}; });
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::get, "/nothing")), 404u);
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::delete_, "/user-language")), 405u);
  EXPECT_EQ(statusOf(router, requestFor(beast_http::verb::get, "/user-language/extra")), 404u);
}

TEST(Router, NonNumericIdParametersAreUnknownRecords) {
  ApiRequest r;
  r.params["id"] = "12abc";
  EXPECT_THROW(r.idParam("id"), ApiError);
  r.params["id"] = "12";
  EXPECT_EQ(r.idParam("id"), 12);
}
