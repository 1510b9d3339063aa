#include "http/RequestTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace zibo::http;

TEST(RequestTarget, EverySpellingOfAPathReadsAsOneOrIsRefused) {
  struct Case {
    const char* target;
    std::optional<std::string> path;  // nullopt: refused
  };
  const std::vector<Case> cases = {
      {"/api/hooks/chat/s3cr3t", "/api/hooks/chat/s3cr3t"},
      {"/api//hooks/chat/s3cr3t", "/api/hooks/chat/s3cr3t"},
      {"/api/hooks//chat/s3cr3t", "/api/hooks/chat/s3cr3t"},
      {"//api/hooks/chat/s3cr3t/", "/api/hooks/chat/s3cr3t"},
      {"/api/hooks/%63hat/s3cr3t", "/api/hooks/chat/s3cr3t"},
      {"/api/%68%6F%6f%6bs/chat/s3cr3t", "/api/hooks/chat/s3cr3t"},
      {"/api/users/Jo%C3%A3o%20Silva", "/api/users/Jo\xC3\xA3o Silva"},
      {"/api/a+b", "/api/a+b"},  // "+" is a space only in queries
      {"/", "/"},
      {"//", "/"},
      {"/api/", "/api"},
      // An encoded "/" would let one segment pass for two.
      {"/api/hooks/chat%2Fs3cr3t", std::nullopt},
      {"/api/hooks/chat%2fs3cr3t", std::nullopt},
      {"/api/hooks%2F%2Fchat/s3cr3t", std::nullopt},
      // NUL and other control characters, encoded or not.
      {"/api/a%00b", std::nullopt},
      {"/api/a%0Ab", std::nullopt},
      {"/api/a%0d%0ab", std::nullopt},
      {"/api/a%1Fb", std::nullopt},
      {"/api/a%7Fb", std::nullopt},
      {"/api/a\tb", std::nullopt},
      // Broken escapes.
      {"/api/a%2", std::nullopt},
      {"/api/a%G0", std::nullopt},
      {"/api/%", std::nullopt},
      // Dot segments, plain or encoded.
      {"/api/../storage/x", std::nullopt},
      {"/api/./hooks", std::nullopt},
      {"/storage/%2e%2e/service.sqlite", std::nullopt},
      {"/api/.well-known", "/api/.well-known"},
      // Not a path.
      {"", std::nullopt},
      {"api/hooks", std::nullopt},
      {"*", std::nullopt},
      {"http://127.0.0.1/api/hooks", std::nullopt},
      {"?a=1", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto read = canonicalTarget(c.target);
    if (!c.path) {
      EXPECT_FALSE(read) << c.target << " read as " << read->path;
      continue;
    }
    ASSERT_TRUE(read) << c.target;
    EXPECT_EQ(read->path, *c.path) << c.target;
  }
}

TEST(RequestTarget, KeepsTheQueryAsItCame) {
  const auto read = canonicalTarget("/api//chats/%31/messages?page=2&q=a%2Fb+c&x=/y?z");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->path, "/api/chats/1/messages");
  EXPECT_EQ(read->query, "page=2&q=a%2Fb+c&x=/y?z");
  EXPECT_EQ(canonicalTarget("/api/x")->query, "");
  // What decodes to "?" is part of the path, not the start of a query.
  EXPECT_EQ(canonicalTarget("/api/a%3Fb")->path, "/api/a?b");
}
