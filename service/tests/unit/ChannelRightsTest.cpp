/*
 * Asks mayJoinChannel about a list of channels for one user at three stages: as a member of an
 * enterprise, as its manager and after removal from it. The fixture fills an in-memory database
 * with two users, an enterprise and three environments, and builds a service context over it. The
 * role changes go through the same context that answers, so an answer kept from an earlier stage
 * would show as a mismatch.
 */
#include "api/broadcasting/ChannelRights.h"
#include "realtime/Hub.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace zibo;

namespace {

// The optionals let the constructor body build the outbox and uploads before the context that
// takes them. Members are destroyed in reverse order, so ctx, declared after them, goes first.
class ChannelRightsTest : public ::testing::Test {
 protected:
  ChannelRightsTest() {
    outbox.emplace(dir / "outbox");
    uploads.emplace(dir / "uploads");
    ctx.emplace(config, db, *outbox, *uploads, hub, workers, workers);
    owner = user("dona@zibo.test");
    member = user("membro@zibo.test");
    enterprise = ctx->enterprises.create({"Empresa", "", "roxo", owner}).id;
    ctx->enterprises.addMember(enterprise, member, store::Role::Member);
    // Fixed ids let the cases name environments by hand; 99 has no row. The member is given access
    // to 5 alone, so 5 opens through that row, 6 stays shut until they are a manager, and 7 opens
    // because it is public.
    db.sql().exec("INSERT INTO environments (id, uuid, enterprise_id, name, permission, created_at, updated_at) VALUES "
                  "(5, 'e5', " + std::to_string(enterprise) + ", 'Com acesso', 'private', '', ''), "
                  "(6, 'e6', " + std::to_string(enterprise) + ", 'Fechado', 'private', '', ''), "
                  "(7, 'e7', " + std::to_string(enterprise) + ", 'Aberto', 'public', '', '')");
    db.sql().exec("INSERT INTO environment_users (environment_id, user_id, role_environment) VALUES (5, " +
                  std::to_string(member) + ", 'edit')");
  }

  ~ChannelRightsTest() override { std::filesystem::remove_all(dir); }

  std::int64_t user(const std::string& email) { return ctx->users.create({"Pessoa", email, "hash", "roxo", {}, true}).id; }
  bool may(std::int64_t userId, const std::string& channel) { return api::mayJoinChannel(*ctx, userId, channel); }
  // Puts the real ids into a pattern, replacing the first occurrence of each placeholder. With
  // enterprise 1 and member 2, "private-enterprise.{e}.user.{m}" becomes
  // "private-enterprise.1.user.2".
  std::string channel(const std::string& pattern) {
    auto out = pattern;
    for (auto [from, to] : {std::pair<std::string, std::int64_t>{"{e}", enterprise}, {"{m}", member}, {"{o}", owner}})
      if (auto at = out.find(from); at != std::string::npos) out.replace(at, from.size(), std::to_string(to));
    return out;
  }

  // The process id keeps test processes that run side by side out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zibo-rights-" + std::to_string(::getpid()));
  ServiceConfig config;
  store::Database db{":memory:"};
  std::optional<store::Outbox> outbox;
  std::optional<store::Uploads> uploads;
  realtime::Hub hub;
  runtime::WorkerPool workers{1};
  std::optional<api::ServiceContext> ctx;
  std::int64_t owner = 0, member = 0, enterprise = 0;
};

}  // namespace

TEST_F(ChannelRightsTest, FollowMembershipRoleAndEnvironmentAccessAsTheyChange) {
  struct Case {
    const char* channel;
    bool asMember, asManager, afterRemoval;
  };
  const Case cases[] = {
      {"private-user.{m}", true, true, true},
      {"private-user.{o}", false, false, false},
      {"private-enterprise.{e}", true, true, false},
      {"presence-enterprise.{e}", true, true, false},
      {"private-enterprise.{e}.user.{m}", true, true, false},
      {"private-enterprise.{e}.user.{o}", false, false, false},
      {"private-enterprise.{e}.environment.5", true, true, false},
      {"private-enterprise.{e}.environment.6", false, true, false},  // managers open every environment
      {"private-enterprise.{e}.environment.7", true, true, false},   // a public one opens to every member
      {"private-enterprise.{e}.environment.99", false, false, false},
      {"private-enterprise.{e}.wp.1", false, false, false},
      {"private-anything-else", false, false, false},
  };
  // The pointer to member picks the expected column, so one loop serves the three stages. The
  // question is always put for the member, which is why the {o} channels, being the owner's, stay
  // refused even to a manager.
  auto check = [&](bool Case::*column, const char* stage) {
    for (const auto& c : cases) EXPECT_EQ(may(member, channel(c.channel)), c.*column) << stage << ": " << c.channel;
  };
  check(&Case::asMember, "member");
  ctx->enterprises.setRole(enterprise, member, store::Role::Manager);
  check(&Case::asManager, "manager");
  // Removal closes the public environment as well; the user's own channel does not hang on the
  // enterprise and stays open.
  ctx->enterprises.removeMember(enterprise, member);
  check(&Case::afterRemoval, "removed");
}
