#include "api/Records.h"

namespace zibo::api {

namespace {

// The first character (a whole UTF-8 sequence), upper-cased when it is ASCII.
std::string initialOf(const std::string& name) {
  if (name.empty()) return "";
  auto lead = static_cast<unsigned char>(name[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  std::string out = name.substr(0, std::min(length, name.size()));
  if (length == 1) out[0] = static_cast<char>(std::toupper(lead));
  return out;
}

const char* roleDisplayName(store::Role role) {
  switch (role) {
    case store::Role::Owner: return "Proprietário";
    case store::Role::Manager: return "Gerente";
    case store::Role::Member: return "Membro";
  }
  return "Membro";
}

int roleNumber(store::Role role) {
  switch (role) {
    case store::Role::Owner: return 1;
    case store::Role::Manager: return 2;
    case store::Role::Member: return 3;
  }
  return 3;
}

}  // namespace

std::optional<store::EnterpriseOfUser> preferredEnterprise(ServiceContext& ctx, const store::User& user) {
  auto all = ctx.enterprises.enterprisesOf(user.id);
  for (auto wanted : {user.currentEnterpriseId, user.lastEnterpriseId}) {
    if (!wanted) continue;
    for (const auto& entry : all)
      if (entry.enterprise.id == *wanted) return entry;
  }
  for (const auto& entry : all)
    if (entry.membership.isDefault) return entry;
  if (!all.empty()) return all.front();
  return std::nullopt;
}

std::optional<store::Enterprise> suggestedEnterprise(ServiceContext& ctx, std::int64_t userId,
                                                     std::int64_t lostEnterpriseId) {
  auto user = ctx.users.findById(userId);
  if (!user) return std::nullopt;
  auto all = ctx.enterprises.enterprisesOf(userId);
  for (auto wanted : {user->lastEnterpriseId, user->currentEnterpriseId}) {
    if (!wanted || *wanted == lostEnterpriseId) continue;
    for (const auto& entry : all)
      if (entry.enterprise.id == *wanted) return entry.enterprise;
  }
  for (const auto& entry : all)
    if (entry.enterprise.id != lostEnterpriseId) return entry.enterprise;
  return std::nullopt;
}

std::string publicFileUrl(const ServiceConfig& config, const std::string& storedPath) {
  if (storedPath.empty()) return "";
  return config.publicUrl + "/storage/" + storedPath;
}

nlohmann::json userRecord(ServiceContext& ctx, const store::User& user) {
  auto preferred = preferredEnterprise(ctx, user);
  auto uuidOf = [&](std::optional<std::int64_t> id) -> nlohmann::json {
    if (!id) return nullptr;
    auto membership = ctx.enterprises.membership(*id, user.id);
    if (!membership) return nullptr;
    auto enterprise = ctx.enterprises.findById(*id);
    return enterprise ? nlohmann::json(enterprise->uuid) : nlohmann::json(nullptr);
  };
  std::string iconColor = user.color;
  if (preferred && !preferred->membership.iconColor.empty()) iconColor = preferred->membership.iconColor;

  return {
      {"id", user.id},
      {"uuid", user.uuid},
      {"name", user.name},
      {"first_name", user.firstName},
      {"last_name", user.lastName},
      {"email", user.email},
      {"email_verified_at", user.emailVerifiedAt ? nlohmann::json(*user.emailVerifiedAt) : nlohmann::json(nullptr)},
      {"profile_photo_path", publicFileUrl(ctx.config, user.profilePhotoPath)},
      {"color", user.color},
      {"color_icon_enterprise", {{"color", iconColor}, {"letter", initialOf(user.name)}}},
      {"status", user.status},
      {"about", user.about},
      {"url", user.url},
      {"company", user.company},
      {"language", user.language ? nlohmann::json(*user.language) : nlohmann::json(nullptr)},
      {"last_enterprise_uuid", uuidOf(user.lastEnterpriseId)},
      {"current_enterprise_uuid", uuidOf(user.currentEnterpriseId)},
      {"current_enterprise", preferred ? nlohmann::json(preferred->enterprise.uuid) : nlohmann::json(nullptr)},
      {"created_at", user.createdAt},
      {"updated_at", user.updatedAt},
  };
}

nlohmann::json enterpriseRecord(const ServiceConfig& config, const store::Enterprise& e) {
  nlohmann::json links = nlohmann::json::parse(e.links, nullptr, false);
  if (links.is_discarded()) links = e.links;
  return {
      {"id", e.id},
      {"uuid", e.uuid},
      {"name", e.name},
      {"description", e.description},
      {"photo", publicFileUrl(config, e.photo)},
      {"profile_photo_path", publicFileUrl(config, e.photo)},
      {"color", e.color},
      {"color_icon_enterprise", {{"color", e.color}, {"letter", initialOf(e.name)}}},
      {"user_id", e.userId},
      {"links", links},
      {"created_at", e.createdAt},
      {"updated_at", e.updatedAt},
      {"deleted_at", e.deletedAt ? nlohmann::json(*e.deletedAt) : nlohmann::json(nullptr)},
  };
}

nlohmann::json enterpriseBadge(const ServiceConfig& config, const store::Enterprise& e) {
  return {
      {"id", e.id},
      {"uuid", e.uuid},
      {"name", e.name},
      {"description", e.description},
      {"photo", publicFileUrl(config, e.photo)},
      {"color", e.color},
  };
}

nlohmann::json memberUserRecord(const ServiceConfig& config, std::int64_t id, const std::string& name,
                                const std::string& email, const std::string& profilePhotoPath) {
  return {{"id", id}, {"name", name}, {"email", email}, {"profile_photo_path", publicFileUrl(config, profilePhotoPath)}};
}

nlohmann::json enterpriseOfUserRecord(const ServiceConfig& config, const store::EnterpriseOfUser& entry, bool isDefault) {
  auto out = enterpriseRecord(config, entry.enterprise);
  out["role"] = store::roleName(entry.membership.role);
  out["default"] = isDefault;
  return out;
}

nlohmann::json roleRecord(store::Role role, std::int64_t enterpriseId) {
  return {
      {"id", roleNumber(role)},
      {"name", store::roleName(role)},
      {"role_name", roleDisplayName(role)},
      {"enterprise_id", enterpriseId},
  };
}

std::string chatChannelName(const store::Chat& chat) {
  return "private-enterprise." + std::to_string(chat.enterpriseId) + ".chat." + std::to_string(chat.id);
}

std::string isoTime(const std::string& stored) {
  if (stored.size() != 19 || stored[10] != ' ') return stored;
  return stored.substr(0, 10) + "T" + stored.substr(11) + "Z";
}

std::string presenceStatus(ServiceContext& ctx, std::int64_t enterpriseId, const store::ChatPerson& person) {
  if (!ctx.broadcaster.isPresent("presence-enterprise." + std::to_string(enterpriseId), person.id)) return "offline";
  return person.status == "absent" ? "absent" : "online";
}

namespace {

nlohmann::json personRecord(ServiceContext& ctx, const store::ChatPerson& person) {
  const auto photo = publicFileUrl(ctx.config, person.profilePhotoPath);
  return {
      {"id", person.id},
      {"name", person.name},
      {"profile_picture", photo},
      {"photo", photo},
      {"color_icon_enterprise", {{"color", person.color}, {"letter", initialOf(person.name)}}},
  };
}

}  // namespace

nlohmann::json chatMessageRecord(ServiceContext& ctx, const store::ChatMessage& message) {
  return {
      {"id", message.id},
      {"uuid", message.uuid},
      {"chat_id", message.chatId},
      {"content", {{"text", message.deletedAt ? "" : message.text}}},
      {"author", message.author ? personRecord(ctx, *message.author) : nlohmann::json(nullptr)},
      {"sent_at", isoTime(message.sentAt)},
      {"deleted_at", message.deletedAt ? nlohmann::json(isoTime(*message.deletedAt)) : nlohmann::json(nullptr)},
  };
}

nlohmann::json chatSummaryRecord(ServiceContext& ctx, const store::ChatEntry& entry, const std::string& enterpriseUuid) {
  const auto& chat = entry.chat;
  const bool direct = chat.kind == "direct";
  const auto name = direct ? (entry.otherUser ? entry.otherUser->name : std::string("Usuário")) : chat.name;

  nlohmann::json avatar = {{"kind", chat.kind}, {"letter", initialOf(name)}};
  std::string status = "offline";
  nlohmann::json user = nullptr;
  if (direct && entry.otherUser) {
    const auto photo = publicFileUrl(ctx.config, entry.otherUser->profilePhotoPath);
    avatar["profile_picture"] = photo;
    avatar["photo"] = photo;
    avatar["color"] = entry.otherUser->color;
    status = presenceStatus(ctx, chat.enterpriseId, *entry.otherUser);
    user = {{"id", entry.otherUser->id}, {"name", entry.otherUser->name}, {"email", entry.otherUser->email}};
  } else {
    // A channel's photo is an uploaded image; an environment's is an emoji.
    avatar["photo"] = chat.kind == "channel" ? publicFileUrl(ctx.config, chat.photo) : chat.photo;
    avatar["profile_picture"] = nullptr;
    avatar["color"] = chat.color;
  }

  return {
      {"id", chat.id},
      {"uuid", chat.uuid},
      {"enterprise_id", chat.enterpriseId},
      {"enterprise_uuid", enterpriseUuid},
      {"kind", chat.kind},
      {"name", name},
      {"description", chat.description ? nlohmann::json(*chat.description) : nlohmann::json(nullptr)},
      {"visibility", chat.visibility},
      {"environment_id", chat.environmentId ? nlohmann::json(*chat.environmentId) : nlohmann::json(nullptr)},
      {"unread_messages", entry.unreadMessages},
      {"last_message", entry.lastMessage ? chatMessageRecord(ctx, *entry.lastMessage) : nlohmann::json(nullptr)},
      {"ws_channel", {{"name", chatChannelName(chat)}}},
      {"avatar", avatar},
      {"is_favorite", entry.isFavorite},
      {"is_member", entry.isParticipant},
      {"is_listed", entry.isListed},
      {"status", status},
      {"user", user},
      {"members_count", entry.membersCount},
      {"is_shared", false},
      {"enterprises", nlohmann::json::array()},
      {"is_external", false},
      {"is_blocked", false},
      {"created_at", chat.createdAt},
      {"updated_at", chat.updatedAt},
  };
}

nlohmann::json chatDetailRecord(ServiceContext& ctx, const store::ChatEntry& entry, const std::string& enterpriseUuid,
                                const std::vector<store::ChatParticipant>& participants) {
  auto out = chatSummaryRecord(ctx, entry, enterpriseUuid);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& participant : participants) {
    const auto status = presenceStatus(ctx, entry.chat.enterpriseId, participant.user);
    auto user = personRecord(ctx, participant.user);
    user["email"] = participant.user.email;
    user["status"] = status;
    list.push_back({
        {"user", user},
        {"role", store::chatRoleName(participant.role)},
        {"color", participant.user.color},
        {"letter", initialOf(participant.user.name)},
        {"origin_enterprise", nullptr},
        {"is_external", false},
        {"status", status},
    });
  }
  out["participants"] = list;
  out["settings"] = {{"only_admins_can_post", entry.chat.onlyAdminsCanPost}, {"visibility", entry.chat.visibility}};
  return out;
}

nlohmann::json optionalEnterpriseRecord(const ServiceConfig& config, const std::optional<store::Enterprise>& enterprise) {
  return enterprise ? enterpriseRecord(config, *enterprise) : nlohmann::json(nullptr);
}

}  // namespace zibo::api
