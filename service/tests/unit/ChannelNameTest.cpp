/*
 * Pins down how channel names are classified, validated and parsed. The three functions are tested
 * separately, since a name can have a known kind or valid characters and still be no channel of
 * this service. Parsing gets one table of accepted names with their ids and one list of near
 * misses.
 */
#include "realtime/ChannelName.h"

#include <gtest/gtest.h>

using namespace zibo::realtime;
using Type = AppChannel::Type;

TEST(ChannelName, KnowsItsKind) {
  EXPECT_EQ(channelKind("presence-enterprise.1"), ChannelKind::Presence);
  EXPECT_EQ(channelKind("private-user.1"), ChannelKind::Private);
  EXPECT_EQ(channelKind("news"), ChannelKind::Public);
  // Without the hyphen, "private" is just the start of a public name.
  EXPECT_EQ(channelKind("privatex"), ChannelKind::Public);
}

TEST(ChannelName, AllowsOnlyTheProtocolsCharacters) {
  EXPECT_TRUE(isValidChannelName("private-enterprise.1.user.2"));
  EXPECT_TRUE(isValidChannelName("a_b-c=d@e,f.g;h"));
  EXPECT_FALSE(isValidChannelName(""));
  EXPECT_FALSE(isValidChannelName("has space"));
  EXPECT_FALSE(isValidChannelName("a/b"));
  // The letters are all allowed, so only the length of 201 can cause the refusal.
  EXPECT_FALSE(isValidChannelName(std::string(201, 'a')));
}

TEST(ChannelName, ParsesTheServicesChannels) {
  // An id the channel does not carry is expected to be 0, so a number parsed into the wrong field
  // fails too.
  struct Case {
    const char* name;
    Type type;
    std::int64_t enterprise, user, environment, conversation, chat;
  };
  const Case cases[] = {
      {"private-user.7", Type::User, 0, 7, 0, 0, 0},
      {"private-enterprise.3", Type::Enterprise, 3, 0, 0, 0, 0},
      {"private-enterprise.3.user.7", Type::EnterpriseUser, 3, 7, 0, 0, 0},
      {"presence-enterprise.3", Type::EnterprisePresence, 3, 0, 0, 0, 0},
      {"private-enterprise.3.environment.12", Type::Environment, 3, 0, 12, 0, 0},
      {"private-enterprise.3.wp.99", Type::WhatsAppConversation, 3, 0, 0, 99, 0},
      {"private-enterprise.3.chat.41", Type::Chat, 3, 0, 0, 0, 41},
  };
  for (const auto& c : cases) {
    auto parsed = parseAppChannel(c.name);
    // ASSERT ends the test here, before an empty result would be dereferenced below.
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(parsed->type, c.type) << c.name;
    EXPECT_EQ(parsed->enterpriseId, c.enterprise) << c.name;
    EXPECT_EQ(parsed->userId, c.user) << c.name;
    EXPECT_EQ(parsed->environmentId, c.environment) << c.name;
    EXPECT_EQ(parsed->conversationId, c.conversation) << c.name;
    EXPECT_EQ(parsed->chatId, c.chat) << c.name;
  }
}

TEST(ChannelName, RefusesLookalikes) {
  // The near misses cover missing, non-numeric, zero, negative and zero-padded ids, missing or
  // extra segments, unknown words and wrong prefixes. The 20-digit id exceeds the 64-bit maximum
  // of 9223372036854775807, so it must be refused, not wrapped.
  for (const char* name : {"private-user.", "private-user.x", "private-user.07", "private-user.1.2",
                           "private-enterprise.1.user", "private-enterprise.1.user.2.extra",
                           "private-enterprise.1.admin.2", "private-enterprise.1.chat", "private-enterprise.1.chat.0",
                           "private-chat.1", "presence-enterprise.-1", "private-enterprise..1",
                           "private-enterprise.99999999999999999999", "public-user.1"})
    EXPECT_FALSE(parseAppChannel(name)) << name;
}
