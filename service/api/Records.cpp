/*
 * Builds the JSON the API sends for users, enterprises, roles and message files from store
 * records. The record functions return a json value that can be extended, as
 * enterpriseOfUserRecord does with enterpriseRecord, while writePerson writes straight into a
 * JsonWriter. Stored file paths go out as full addresses through publicFileUrl, and icon letters
 * come from initialOf. Two functions choose an enterprise for a user, and userRecord relies on the
 * first of them.
 */
#include "api/Records.h"

#include <algorithm>

#include "http/JsonWriter.h"

namespace zibo::api {

namespace {


// The return after the switch covers a value outside the enum, which is shown as a plain member;
// roleNumber does the same.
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

// Tries the current enterprise, then the last one, then the membership marked as default, then the
// first in the list. An id counts only if it is in the user's list: with current 5, last 3 and a
// list of 3 and 8, the answer is 3.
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

// Picks where to send a user who loses an enterprise. Unlike preferredEnterprise it tries the last
// one before the current one and has no step for the default membership. The lost enterprise is
// skipped in both loops, so the result is right even while it is still in the list.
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

// An empty path stays empty, so a missing photo doesn't become an address of the bare folder.
// publicUrl must not end in a slash, as one is added here; the /storage/ prefix is the one
// ApiService::route serves.
std::string publicFileUrl(const ServiceConfig& config, const std::string& storedPath) {
  if (storedPath.empty()) return "";
  return config.publicUrl + "/storage/" + storedPath;
}

nlohmann::json userRecord(ServiceContext& ctx, const store::User& user) {
  auto preferred = preferredEnterprise(ctx, user);
  // Gives null unless the user is a member of that enterprise, so an id left over from a former
  // membership doesn't reveal its uuid. The two fields built with it may be null while
  // current_enterprise, which has the fallbacks of preferredEnterprise, is set.
  auto uuidOf = [&](std::optional<std::int64_t> id) -> nlohmann::json {
    if (!id) return nullptr;
    auto membership = ctx.enterprises.membership(*id, user.id);
    if (!membership) return nullptr;
    auto enterprise = ctx.enterprises.findById(*id);
    return enterprise ? nlohmann::json(enterprise->uuid) : nlohmann::json(nullptr);
  };
  // A colour set on the preferred membership replaces the user's own, but only in the icon; the
  // color field keeps the user's.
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
  // The false argument makes a parse failure return a discarded value instead of throwing. Text
  // that isn't JSON is then sent as a plain string, so one odd record doesn't fail the whole
  // answer.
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
                                const std::string& email, const std::string& profilePhotoPath, const std::string& color) {
  nlohmann::json record = {{"id", id}, {"name", name}, {"email", email}, {"profile_photo_path", publicFileUrl(config, profilePhotoPath)}};
  // Without a colour both keys are left out rather than sent empty.
  if (!color.empty()) {
    record["color"] = color;
    record["color_icon_enterprise"] = {{"color", color}, {"letter", initialOf(name)}};
  }
  return record;
}

// The default flag comes from the caller, not from entry.membership.isDefault, so the two may
// differ.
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

// The first character (a whole UTF-8 sequence), upper-cased when it is ASCII.
std::string initialOf(const std::string& name) {
  if (name.empty()) return "";
  auto lead = static_cast<unsigned char>(name[0]);
  // The high bits of the first byte give the sequence length: 0xC3, which starts É, shifted right
  // by 5 is 6, so 2 bytes; 0xE2 shifted by 4 is 0xE, so 3.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  // min covers a name cut off in the middle of a sequence.
  std::string out = name.substr(0, std::min(length, name.size()));
  // ana gives A, while élio keeps its small é. lead is unsigned because std::toupper is undefined
  // for negative values other than EOF.
  if (length == 1) out[0] = static_cast<char>(std::toupper(lead));
  return out;
}

// Turns 2024-05-01 12:30:00 into 2024-05-01T12:30:00Z. The Z declares UTC without converting, so
// the stored time must be in UTC already. Text of another shape comes back unchanged, which makes
// a second call harmless.
std::string isoTime(const std::string& stored) {
  if (stored.size() != 19 || stored[10] != ' ') return stored;
  return stored.substr(0, 10) + "T" + stored.substr(11) + "Z";
}

// Writes one complete object, so the writer must be at a point where a value is expected. Each
// beginObject needs its endObject, the inner one first.
void writePerson(http::JsonWriter& out, ServiceContext& ctx, const store::ChatPerson& person, bool withEmail) {
  const auto photo = publicFileUrl(ctx.config, person.profilePhotoPath);
  out.beginObject();
  out.key("id").value(person.id);
  out.key("name").value(person.name);
  if (withEmail) out.key("email").value(person.email);
  out.key("profile_picture").value(photo);
  out.key("color_icon_enterprise").beginObject();
  out.key("color").value(person.color);
  out.key("letter").value(initialOf(person.name));
  out.endObject();
  out.endObject();
}

nlohmann::json messageFileRecord(ServiceContext& ctx, const store::MessageFile& file) {
  nlohmann::json out = {{"id", file.id},     {"uuid", file.uuid}, {"url", publicFileUrl(ctx.config, file.path)},
                        {"name", file.name}, {"type", file.mimeType}, {"size", file.size}};
  // The key is present only for files with a known duration.
  if (file.durationSeconds) out["duration"] = *file.durationSeconds;
  return out;
}

// Both branches have to be json for the conditional to compile, hence the explicit null.
nlohmann::json optionalEnterpriseRecord(const ServiceConfig& config, const std::optional<store::Enterprise>& enterprise) {
  return enterprise ? enterpriseRecord(config, *enterprise) : nlohmann::json(nullptr);
}

}  // namespace zibo::api
