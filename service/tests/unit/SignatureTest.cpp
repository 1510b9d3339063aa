/*
 * Checks the digests and the two signature schemes built on them, mostly against fixed expected
 * values. Channel authorisation signs a socket id, a channel name and optional channel data. The
 * events API signs the method, the path and the sorted query, and the query carries an MD5 of the
 * body, so the signature covers the body indirectly. The refusal tests change one part at a time,
 * so that each failure has a single cause.
 */
#include "realtime/Signature.h"
#include "security/Digest.h"
#include "store/Clock.h"

#include <gtest/gtest.h>

#include <sodium.h>

using namespace zibo;

namespace {
const char* kKey = "278d425bdf160c739803";
const char* kSecret = "7ada5a610fc98c20e325";
}  // namespace

TEST(Digest, MatchesPublishedVectors) {
  EXPECT_EQ(security::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(security::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // RFC 4231, test case 2.
  EXPECT_EQ(security::hmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(ChannelAuth, SignsPrivateAndPresenceChannelsLikeTheServerLibrary) {
  // sodium_init() returns 0 the first time and 1 when the library is already initialised, so both
  // count as success; only -1 is a failure.
  ASSERT_GE(sodium_init(), 0);
  EXPECT_EQ(realtime::channelAuth(kKey, kSecret, "1234.1234", "private-foobar"),
            "278d425bdf160c739803:58df8b0c36d6982b82c3ecf6b4662e34fe8c25bba48f5369f135bf843651c3a4");
  // The data is signed as text, so spacing and key order matter: the same JSON written differently
  // would give another signature.
  const std::string data = R"({"user_id":10,"user_info":{"name":"Mr. Channels"}})";
  EXPECT_EQ(realtime::channelAuth(kKey, kSecret, "1234.1234", "presence-foobar", data),
            "278d425bdf160c739803:31935e7d86dba64c2a90aed31fdc61869f9b22ba9d8863bba239c03ca481bc80");
}

TEST(ChannelAuth, RefusesAnyChangedPart) {
  const std::string data = R"({"user_id":10})";
  const auto auth = realtime::channelAuth(kKey, kSecret, "1.2", "presence-x", data);
  // The unchanged case must pass first; otherwise a check that refuses everything would satisfy
  // all the lines below.
  EXPECT_TRUE(realtime::verifyChannelAuth(kKey, kSecret, auth, "1.2", "presence-x", data));
  EXPECT_FALSE(realtime::verifyChannelAuth(kKey, kSecret, auth, "1.3", "presence-x", data));
  EXPECT_FALSE(realtime::verifyChannelAuth(kKey, kSecret, auth, "1.2", "presence-y", data));
  EXPECT_FALSE(realtime::verifyChannelAuth(kKey, kSecret, auth, "1.2", "presence-x", std::string(R"({"user_id":11})")));
  EXPECT_FALSE(realtime::verifyChannelAuth(kKey, "other", auth, "1.2", "presence-x", data));
  EXPECT_FALSE(realtime::verifyChannelAuth(kKey, kSecret, "", "1.2", "presence-x", data));
}

TEST(SocketId, AcceptsOnlyDigitsAroundOneDot) {
  struct Case {
    const char* id;
    bool valid;
  };
  // The last case guards against a match that tolerates a newline at the end, as some regular
  // expression anchors do.
  for (auto [id, valid] : {Case{"123.456", true}, Case{"1.2", true}, Case{"123", false}, Case{".1", false},
                           Case{"1.", false}, Case{"1.2.3", false}, Case{"a.1", false}, Case{"1.2\n", false}})
    EXPECT_EQ(realtime::isValidSocketId(id), valid) << id;
}

TEST(EventsApi, StringToSignSortsPairsAndDropsTheSignature) {
  // The pairs arrive out of order and leave sorted by name. The signature is left out because it
  // cannot be part of the text it signs.
  EXPECT_EQ(realtime::eventsApiStringToSign("POST", "/apps/3/events",
                                            "auth_version=1.0&auth_signature=x&body_md5=abc&auth_key=k&auth_timestamp=9"),
            "POST\n/apps/3/events\nauth_key=k&auth_timestamp=9&auth_version=1.0&body_md5=abc");
}

TEST(EventsApi, ChecksKeyTimeBodyAndSignature) {
  const std::string body = R"({"name":"e","channels":["c"],"data":"{}"})";
  const auto now = store::nowEpochSeconds();
  // Builds a query that is correctly signed for whatever time and digest it is given. The pairs
  // are written in sorted order already, so the text signed here equals the one the check
  // rebuilds; the signature is added afterwards.
  auto signedQuery = [&](std::int64_t timestamp, const std::string& md5) {
    std::string query = "auth_key=" + std::string(kKey) + "&auth_timestamp=" + std::to_string(timestamp) +
                        "&auth_version=1.0&body_md5=" + md5;
    auto signature = security::hmacSha256Hex(kSecret, "POST\n/apps/1/events\n" + query);
    return query + "&auth_signature=" + signature;
  };
  const auto md5 = security::md5Hex(body);
  EXPECT_EQ(realtime::eventsApiProblem(kKey, kSecret, "POST", "/apps/1/events", signedQuery(now, md5), body, now),
            std::nullopt);
  // The query and its signature are still right here; only the added space makes the body's digest
  // differ.
  EXPECT_EQ(realtime::eventsApiProblem(kKey, kSecret, "POST", "/apps/1/events", signedQuery(now, md5), body + " ", now),
            "Invalid body_md5");
  // The old timestamp is itself correctly signed, so the refusal comes from its age of 601 s and
  // not from the signature.
  EXPECT_TRUE(realtime::eventsApiProblem(kKey, kSecret, "POST", "/apps/1/events", signedQuery(now - 601, md5), body, now)
                  ->starts_with("Timestamp expired"));
  EXPECT_EQ(realtime::eventsApiProblem(kKey, "wrong", "POST", "/apps/1/events", signedQuery(now, md5), body, now),
            "Invalid signature");
  // The signature matches the secret, which leaves the key name as the only thing to refuse.
  EXPECT_EQ(realtime::eventsApiProblem("other", kSecret, "POST", "/apps/1/events", signedQuery(now, md5), body, now),
            "Unknown auth_key");
}
