/*
 * Works on names in three separate steps: a length and character check, a kind read from the
 * prefix, and a parse into the ids the name addresses. Neither of the last two runs the check, and
 * they can disagree: "private-foo" is valid and private, yet parses to nothing.
 */
#include "realtime/ChannelName.h"

#include <string>
#include <vector>

namespace zibo::realtime {

namespace {

std::optional<std::int64_t> parseId(std::string_view text) {
  // At most 18 digits keep the value below 10^18, so the sum cannot overflow 64 bits. Refusing a
  // leading zero rules out id 0 and gives an id one spelling: "7" parses, "07" does not.
  if (text.empty() || text.size() > 18 || text.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Keeps empty pieces and returns at least one, which lets the parser read parts[0] unchecked:
// "5.chat.9" gives three pieces, "5." gives two.
std::vector<std::string_view> splitDots(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    auto dot = text.find('.');
    out.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

bool isValidChannelName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("_-=@,.;").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

ChannelKind channelKind(std::string_view name) {
  if (name.starts_with("presence-")) return ChannelKind::Presence;
  if (name.starts_with("private-")) return ChannelKind::Private;
  return ChannelKind::Public;
}

std::optional<AppChannel> parseAppChannel(std::string_view name) {
  using Type = AppChannel::Type;
  if (name.starts_with("private-user.")) {
    // 13 is the length of the prefix, as 20 and 19 are below; prefix and number must change
    // together.
    auto id = parseId(name.substr(13));
    if (!id) return std::nullopt;
    return AppChannel{Type::User, 0, *id, 0, 0, 0};
  }
  if (name.starts_with("presence-enterprise.")) {
    auto id = parseId(name.substr(20));
    if (!id) return std::nullopt;
    return AppChannel{Type::EnterprisePresence, *id, 0, 0, 0, 0};
  }
  if (!name.starts_with("private-enterprise.")) return std::nullopt;

  auto parts = splitDots(name.substr(19));
  auto enterpriseId = parseId(parts[0]);
  if (!enterpriseId) return std::nullopt;
  if (parts.size() == 1) return AppChannel{Type::Enterprise, *enterpriseId, 0, 0, 0, 0};
  if (parts.size() != 3) return std::nullopt;
  auto second = parseId(parts[2]);
  if (!second) return std::nullopt;
  if (parts[1] == "user") return AppChannel{Type::EnterpriseUser, *enterpriseId, *second, 0, 0, 0};
  if (parts[1] == "environment") return AppChannel{Type::Environment, *enterpriseId, 0, *second, 0, 0};
  if (parts[1] == "wp") return AppChannel{Type::WhatsAppConversation, *enterpriseId, 0, 0, *second, 0};
  if (parts[1] == "chat") return AppChannel{Type::Chat, *enterpriseId, 0, 0, 0, *second};
  return std::nullopt;
}

}  // namespace zibo::realtime
