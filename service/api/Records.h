#pragma once
// The JSON shapes several domains share: users and people, enterprises and roles, files.
// Each domain keeps its own records beside its endpoints.
#include "api/ServiceContext.h"
#include "http/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace zibo::api {

// The enterprise a user works in when nothing else says: the current one, else the
// last one, else the first, provided the user still belongs to it.
std::optional<store::EnterpriseOfUser> preferredEnterprise(ServiceContext& ctx, const store::User& user);

// Another enterprise of the user to go to after losing `lostEnterpriseId`, if any.
std::optional<store::Enterprise> suggestedEnterprise(ServiceContext& ctx, std::int64_t userId,
                                                     std::int64_t lostEnterpriseId);

nlohmann::json userRecord(ServiceContext& ctx, const store::User& user);
nlohmann::json enterpriseRecord(const ServiceConfig& config, const store::Enterprise& enterprise);
nlohmann::json enterpriseOfUserRecord(const ServiceConfig& config, const store::EnterpriseOfUser& entry, bool isDefault);
nlohmann::json roleRecord(store::Role role, std::int64_t enterpriseId);
nlohmann::json optionalEnterpriseRecord(const ServiceConfig& config, const std::optional<store::Enterprise>& enterprise);
// The few fields that name an enterprise on another's screen (invitations, connections).
nlohmann::json enterpriseBadge(const ServiceConfig& config, const store::Enterprise& enterprise);
// A user as another member sees them: no account settings.
// `color`, when known, is the colour the enterprise shows the person in.
nlohmann::json memberUserRecord(const ServiceConfig& config, std::int64_t id, const std::string& name,
                                const std::string& email, const std::string& profilePhotoPath,
                                const std::string& color = "");

// A stored "yyyy-MM-dd HH:mm:ss" (UTC) time as ISO 8601.
std::string isoTime(const std::string& stored);
// The first character of a name (a whole UTF-8 sequence), upper-cased when it is ASCII: the
// letter of an avatar without a picture.
std::string initialOf(const std::string& name);
// A person as messages and lists name them: id, name, picture and avatar colour.
void writePerson(http::JsonWriter& out, ServiceContext& ctx, const store::ChatPerson& person, bool withEmail = false);
// An attachment as messages show it: id, uuid, url, name, type, size and an audio's duration.
nlohmann::json messageFileRecord(ServiceContext& ctx, const store::MessageFile& file);

// A stored upload path ("profile-photos/x.png") as a URL the client can load.
std::string publicFileUrl(const ServiceConfig& config, const std::string& storedPath);

}  // namespace zibo::api
