#include "security/Password.h"
#include "store/ChatMessageRepository.h"
#include "store/ChatRepository.h"
#include "store/Clock.h"
#include "store/CodeRepository.h"
#include "store/EnterpriseRepository.h"
#include "store/ScheduledMessageRepository.h"
#include "store/TokenRepository.h"
#include "store/Transaction.h"
#include "store/Uploads.h"
#include "store/UserRepository.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <filesystem>

using namespace zibo::store;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  // Runs before each test; a failed assertion here keeps the test body from running without an
  // initialised libsodium.
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
  User newUser(const std::string& email) { return users.create({"Pessoa", email, "hash", "roxo", std::nullopt, false}); }

  // Must stay the first member: the repositories below are constructed with it, and members are
  // built in order of declaration and destroyed in reverse.
  Database db{":memory:"};
  UserRepository users{db};
  EnterpriseRepository enterprises{db};
  CodeRepository codes{db};
};

}  // namespace

TEST_F(StoreTest, EmailsAreUniqueWhateverTheirCase) {
  newUser("ana@zibo.test");
  EXPECT_TRUE(users.findByEmail("ANA@zibo.test"));
  // The address differs from the stored one in case alone, so the insert has to fail in the
  // database.
  EXPECT_THROW(newUser("Ana@Zibo.test"), SQLite::Exception);
}

TEST_F(StoreTest, TokensAreFoundByTheirTextUntilRevokedOrExpired) {
  auto user = newUser("a@zibo.test");
  TokenRepository tokens{db, 3600};
  auto ownerOf = [&](const std::string& token) -> std::optional<std::int64_t> {
    auto found = users.findByAccessToken(token);
    return found ? std::optional(found->id) : std::nullopt;
  };
  auto first = tokens.issue(user.id);
  auto second = tokens.issue(user.id);
  EXPECT_EQ(ownerOf(first), user.id);
  EXPECT_EQ(ownerOf(first + "x"), std::nullopt);
  EXPECT_EQ(ownerOf(""), std::nullopt);
  tokens.revokeAllOfExcept(user.id, second);
  EXPECT_EQ(ownerOf(first), std::nullopt);
  EXPECT_EQ(ownerOf(second), user.id);

  TokenRepository expired{db, -1};
  const auto old = expired.issue(user.id);
  EXPECT_EQ(ownerOf(old), std::nullopt);
  EXPECT_EQ(tokens.findValid(old), std::nullopt);
  // Only a hash is stored.
  EXPECT_EQ(db.sql().execAndGet("SELECT COUNT(*) FROM access_tokens WHERE token_hash = '" + second + "'").getInt(), 0);
}

TEST_F(StoreTest, RevokingTellsWhichTokensEnded) {
  auto user = newUser("tokens@zibo.test");
  auto other = newUser("other@zibo.test");
  TokenRepository tokens{db, 3600};
  auto idOf = [&](const std::string& token) { return tokens.findValid(token).value().id; };
  const auto a = tokens.issue(user.id), b = tokens.issue(user.id), c = tokens.issue(user.id), d = tokens.issue(user.id);
  const auto theirs = tokens.issue(other.id);
  const auto found = tokens.findValid(a);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->userId, user.id);
  EXPECT_GT(found->expiresAt, nowEpochSeconds());
  const auto idA = idOf(a), idB = idOf(b), idC = idOf(c), idD = idOf(d);

  EXPECT_EQ(tokens.revoke(a), std::vector<std::int64_t>{idA});
  EXPECT_EQ(tokens.revoke(a), std::vector<std::int64_t>{});  // already ended
  auto others = tokens.revokeAllOfExcept(user.id, d);
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::int64_t>{idB, idC}));
  EXPECT_EQ(tokens.revokeAllOf(user.id), std::vector<std::int64_t>{idD});
  EXPECT_TRUE(tokens.findValid(theirs));
}

TEST_F(StoreTest, VerificationCodesDieAfterTooManyMisses) {
  auto user = newUser("b@zibo.test");
  codes.replace(user.id, CodePurpose::EmailVerification, "123456", 600);
  // Each miss still answers Wrong, the last permitted one included; the code is dead from the next
  // check on, even for the right digits.
  for (int i = 0; i < CodeRepository::kMaxFailedAttempts; ++i)
    EXPECT_EQ(codes.checkForUser(user.id, CodePurpose::EmailVerification, "000000"), CodeCheck::Wrong);
  EXPECT_EQ(codes.checkForUser(user.id, CodePurpose::EmailVerification, "123456"), CodeCheck::NoneValid);

  // A replacement starts with a clean count of misses, so the new code is accepted although the
  // old one was used up.
  codes.replace(user.id, CodePurpose::EmailVerification, "654321", 600);
  EXPECT_EQ(codes.checkForUser(user.id, CodePurpose::EmailVerification, "654321"), CodeCheck::Accepted);
  EXPECT_EQ(codes.checkForUser(user.id, CodePurpose::EmailVerification, "654321"), CodeCheck::NoneValid);
}

TEST_F(StoreTest, LongCodesAreSingleUseAndKeepToTheirPurpose) {
  auto user = newUser("c@zibo.test");
  codes.replace(user.id, CodePurpose::PasswordReset, "reset-token", 600);
  // Asking under the wrong purpose must not use the code up: the next line still redeems it.
  EXPECT_EQ(codes.consume(CodePurpose::SignInLink, "reset-token"), std::nullopt);
  EXPECT_EQ(codes.consume(CodePurpose::PasswordReset, "reset-token"), user.id);
  EXPECT_EQ(codes.consume(CodePurpose::PasswordReset, "reset-token"), std::nullopt);
  codes.replace(user.id, CodePurpose::PasswordReset, "old", -1);
  EXPECT_EQ(codes.consume(CodePurpose::PasswordReset, "old"), std::nullopt);
}

TEST_F(StoreTest, RemovingAMemberForgetsItAsTheirLastEnterprise) {
  auto owner = newUser("owner@zibo.test");
  auto member = newUser("member@zibo.test");
  // create() also makes the owner a member, which is why the role can be read without a call to
  // addMember().
  auto enterprise = enterprises.create({"Empresa", "", "roxo", owner.id});
  EXPECT_EQ(enterprises.membership(enterprise.id, owner.id)->role, Role::Owner);
  enterprises.addMember(enterprise.id, member.id, Role::Member);
  // Both references are set so that the removal has two things to clear; a leftover one would
  // point the user at an enterprise they can no longer enter.
  users.setLastEnterprise(member.id, enterprise.id);
  users.setCurrentEnterprise(member.id, enterprise.id);

  enterprises.removeMember(enterprise.id, member.id);
  EXPECT_FALSE(enterprises.membership(enterprise.id, member.id));
  // `member` is a value taken before these changes, so the user has to be read again.
  auto after = users.findById(member.id);
  EXPECT_FALSE(after->lastEnterpriseId);
  EXPECT_FALSE(after->currentEnterpriseId);
  EXPECT_EQ(enterprises.enterprisesOf(owner.id).size(), 1u);
  EXPECT_TRUE(enterprises.enterprisesOf(member.id).empty());
}

TEST(Uploads, ResolvesOnlyPlainRelativePaths) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("zibo-uploads-" + std::to_string(::getpid()));
  Uploads uploads(root);
  auto stored = uploads.save("profile-photos", "png", "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(uploads.resolve(stored));
  // Covers climbing out with "..", at the start and midway, absolute paths, hidden names, doubled
  // slashes and spaces.
  for (const char* bad : {"../etc/passwd", "profile-photos/../../x", "/etc/passwd", ".hidden", "a//b", "a b", ""})
    EXPECT_FALSE(uploads.resolve(bad)) << bad;
  // The leading signature bytes decide the type, and whatever follows them does not matter. SVG is
  // not accepted, as it can carry script.
  EXPECT_EQ(imageExtension("\x89PNG\r\n\x1a\nrest"), "png");
  EXPECT_EQ(imageExtension("<svg onload=alert(1)>"), std::nullopt);
  std::filesystem::remove_all(root);
}

TEST_F(StoreTest, AnyPairHasOneDirectChatPerEnterpriseAndAMessageCountsAsUnreadForTheOthers) {
  auto ana = newUser("ana@zibo.test");
  auto bia = newUser("bia@zibo.test");
  auto enterprise = enterprises.create({"Empresa", "", "roxo", ana.id});
  auto other = enterprises.create({"Outra", "", "roxo", ana.id});
  ChatRepository chats{db};

  auto first = chats.findOrCreateDirect(enterprise.id, ana.id, bia.id);
  auto second = chats.findOrCreateDirect(enterprise.id, bia.id, ana.id);
  auto elsewhere = chats.findOrCreateDirect(other.id, ana.id, bia.id);
  EXPECT_TRUE(first.created);
  EXPECT_FALSE(second.created);
  EXPECT_EQ(first.chat.id, second.chat.id);
  EXPECT_NE(elsewhere.chat.id, first.chat.id);

  chats.toggleListed(first.chat.id, bia.id);
  ChatMessageRepository messages{db};
  NewMessage hello;
  hello.chatId = first.chat.id;
  hello.authorId = ana.id;
  hello.text = "oi";
  messages.add(hello);
  auto seenByBia = chats.entryOf(first.chat.id, bia.id, false);
  ASSERT_TRUE(seenByBia);
  EXPECT_EQ(seenByBia->unreadMessages, 1);
  EXPECT_TRUE(seenByBia->isListed);
  ASSERT_TRUE(seenByBia->otherUser);
  EXPECT_EQ(seenByBia->otherUser->id, ana.id);
  EXPECT_EQ(chats.entryOf(first.chat.id, ana.id, false)->unreadMessages, 0);
}

TEST_F(StoreTest, HistoryPagesByCursorStayPutWhileNewMessagesArrive) {
  auto ana = newUser("ana@zibo.test");
  auto bia = newUser("bia@zibo.test");
  auto enterprise = enterprises.create({"Empresa", "", "roxo", ana.id});
  ChatRepository chats{db};
  ChatMessageRepository messages{db};
  const auto chat = chats.findOrCreateDirect(enterprise.id, ana.id, bia.id).chat.id;
  auto say = [&](const std::string& text) {
    NewMessage message;
    message.chatId = chat;
    message.authorId = ana.id;
    message.text = text;
    return messages.add(message).message.base.id;
  };
  std::vector<std::int64_t> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(say("m" + std::to_string(i)));
  auto texts = [](const MessagePage& page) {
    std::vector<std::string> out;
    for (const auto& m : page.messages) out.push_back(m.base.text);
    return out;
  };

  auto newest = messages.page(chat, std::nullopt, 1, 2);
  EXPECT_EQ(texts(newest), (std::vector<std::string>{"m4", "m5"}));
  EXPECT_TRUE(newest.hasOlder);
  say("m6");
  // Counted pages shift with every send; the cursor does not.
  EXPECT_EQ(texts(messages.page(chat, std::nullopt, 2, 2)), (std::vector<std::string>{"m3", "m4"}));
  auto older = messages.page(chat, newest.messages.front().base.id, 2, 2);
  EXPECT_EQ(texts(older), (std::vector<std::string>{"m2", "m3"}));
  EXPECT_TRUE(older.hasOlder);
  auto oldest = messages.page(chat, older.messages.front().base.id, 3, 2);
  EXPECT_EQ(texts(oldest), (std::vector<std::string>{"m1"}));
  EXPECT_FALSE(oldest.hasOlder);
}

TEST_F(StoreTest, ANonceMakesOneMessageAndReadMarksOnlyMoveForward) {
  auto ana = newUser("ana@zibo.test");
  auto bia = newUser("bia@zibo.test");
  auto enterprise = enterprises.create({"Empresa", "", "roxo", ana.id});
  ChatRepository chats{db};
  ChatMessageRepository messages{db};
  const auto chat = chats.findOrCreateDirect(enterprise.id, ana.id, bia.id).chat.id;

  NewMessage message;
  message.chatId = chat;
  message.authorId = ana.id;
  message.text = "ok";
  message.nonce = "n-1";
  auto first = messages.add(message);
  auto retried = messages.add(message);
  EXPECT_TRUE(first.created);
  EXPECT_FALSE(retried.created);
  EXPECT_EQ(retried.message.base.id, first.message.base.id);
  message.nonce = "n-2";  // the same text sent again is another message
  auto second = messages.add(message);
  EXPECT_TRUE(second.created);
  message.nonce.reset();
  auto third = messages.add(message);
  EXPECT_EQ(chats.entryOf(chat, bia.id, false)->unreadMessages, 3);

  EXPECT_EQ(messages.markRead(chat, bia.id, second.message.base.id), 1);
  // A stale mark for an older message does not bring messages back to unread.
  EXPECT_EQ(messages.markRead(chat, bia.id, first.message.base.id), 1);
  EXPECT_EQ(messages.markRead(chat, bia.id, third.message.base.id), 0);
  EXPECT_EQ(messages.totalUnread(enterprise.id, bia.id), 0);
}

TEST(Clock, ReadsIsoDateTimesAsUtcUnlessTheyCarryAZone) {
  const auto noon = parseTimestamp("2030-05-01 12:00:00");
  ASSERT_TRUE(noon);
  const struct {
    const char* text;
    std::optional<std::int64_t> epoch;
  } cases[] = {
      {"2030-05-01T12:00:00Z", noon},
      {"2030-05-01T12:00:00.999Z", noon},
      {"2030-05-01 12:00", noon},
      {"2030-05-01T09:00:00-03:00", noon},
      {"2030-05-01T15:30+0330", noon},
      {"2030-02-29T12:00:00Z", std::nullopt},  // not a leap year
      {"2030-05-01T24:00:00Z", std::nullopt},
      {"2030-05-01T12:00:00 Z", std::nullopt},
      {"2030-05-01", std::nullopt},
      {"amanhã às 9h", std::nullopt},
      {"2030-05-01T12:00:00+5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIsoDateTime(c.text), c.epoch) << c.text;
}

TEST_F(StoreTest, AScheduledMessageIsMarkedSentOnlyTogetherWithTheMessageItMade) {
  auto ana = newUser("ana@zibo.test");
  auto enterprise = enterprises.create({"Empresa", "", "roxo", ana.id});
  ChatRepository chats{db};
  ChatMessageRepository messages{db};
  ScheduledMessageRepository scheduled{db};
  auto channel = chats.createChannel({enterprise.id, "geral", std::nullopt, "public", "#7c3aed", ana.id});
  auto entry = scheduled.add({channel.id, ana.id, "bom dia", std::nullopt, nullptr, nowEpochSeconds() - 1, {}});
  ASSERT_EQ(scheduled.due(nowEpochSeconds(), 10).size(), 1u);

  NewMessage message;
  message.chatId = channel.id;
  message.authorId = ana.id;
  message.text = entry.text;
  {
    // Stopped between storing the message and committing: neither happened.
    Transaction interrupted(db);
    auto added = messages.add(message);
    ASSERT_TRUE(scheduled.markSent(entry.id, added.message.base.id));
  }
  EXPECT_EQ(scheduled.find(entry.id)->status, "pending");
  EXPECT_TRUE(messages.page(channel.id, std::nullopt, 1, 10).messages.empty());

  Transaction sending(db);
  auto added = messages.add(message);
  ASSERT_TRUE(scheduled.markSent(entry.id, added.message.base.id));
  sending.commit();
  EXPECT_FALSE(scheduled.markSent(entry.id, added.message.base.id));
  EXPECT_FALSE(scheduled.removePending(entry.id));
  EXPECT_EQ(scheduled.find(entry.id)->messageId, added.message.base.id);
  EXPECT_TRUE(scheduled.due(nowEpochSeconds(), 10).empty());
  EXPECT_EQ(scheduled.nextDueAt(), std::nullopt);
}
