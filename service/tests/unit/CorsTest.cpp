/*
 * Checks which origins isAllowedOrigin admits, then that preflightResponse grants access to an
 * admitted origin and leaves the grant out for another.
 */
#include "http/Cors.h"

#include <gtest/gtest.h>

using namespace zibo::http;

TEST(Cors, AdmitsTheShellAndLocalOriginsOnly) {
  struct Case {
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"zibo://localhost", true},          {"http://localhost:5174", true},   {"http://127.0.0.1:5174", true},
      {"http://localhost", true},          {"http://127.0.0.1:43123", true},  {"https://localhost:5174", false},
      {"http://localhost.evil.com", false}, {"http://localhost:5174.evil", false}, {"http://127.0.0.1:", false},
      {"zibo://localhost.evil", false},    {"null", false},                   {"", false},
      {"http://example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAllowedOrigin(c.origin), c.allowed) << c.origin;
}

TEST(Cors, PreflightEchoesAnAllowedOriginWithCredentials) {
  Message request{beast_http::verb::options, "/api/auth", 11};
  request.set(beast_http::field::origin, "zibo://localhost");
  auto response = preflightResponse(request);
  EXPECT_EQ(response.result(), beast_http::status::no_content);
  // The origin itself must come back, since browsers reject the wildcard "*" for requests that
  // carry credentials.
  EXPECT_EQ(response[beast_http::field::access_control_allow_origin], "zibo://localhost");
  EXPECT_EQ(response[beast_http::field::access_control_allow_credentials], "true");
  EXPECT_NE(response[beast_http::field::access_control_allow_headers].find("X-Enterprise-Id"), std::string::npos);

  // set replaces the earlier Origin field, so the second preflight differs from the first in
  // nothing but its origin.
  request.set(beast_http::field::origin, "http://example.com");
  auto refused = preflightResponse(request);
  EXPECT_EQ(refused.count(beast_http::field::access_control_allow_origin), 0u);
}
