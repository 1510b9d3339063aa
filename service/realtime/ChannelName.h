#pragma once
// Channel names: their protocol kind (public, private-, presence-) and, for this
// service's own channels, what they address.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zibo::realtime {

enum class ChannelKind { Public, Private, Presence };

// 1 to 200 characters of [A-Za-z0-9_-=@,.;].
bool isValidChannelName(std::string_view name);
ChannelKind channelKind(std::string_view name);

struct AppChannel {
  enum class Type { User, Enterprise, EnterpriseUser, EnterprisePresence, Environment, WhatsAppConversation, Chat };
  Type type = Type::User;
  std::int64_t enterpriseId = 0;
  std::int64_t userId = 0;
  std::int64_t environmentId = 0;
  std::int64_t conversationId = 0;
  std::int64_t chatId = 0;
};

// private-user.{u}, private-enterprise.{e}, private-enterprise.{e}.user.{u},
// presence-enterprise.{e}, private-enterprise.{e}.environment.{v},
// private-enterprise.{e}.wp.{c}, private-enterprise.{e}.chat.{c}; ids are positive
// decimal numbers.
std::optional<AppChannel> parseAppChannel(std::string_view name);

}  // namespace zibo::realtime
