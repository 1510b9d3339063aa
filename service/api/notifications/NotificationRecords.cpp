/*
 * Turns a stored notification into its JSON record, adding a short environment reference when the
 * notification has one that can still be found.
 */
#include "api/notifications/NotificationRecords.h"

#include "api/Records.h"

namespace zibo::api {

nlohmann::json notificationRecord(ServiceContext& ctx, const store::Notification& notification) {
  // Absent ids are written as null, so the keys are present in every record.
  auto optional = [](const std::optional<std::int64_t>& id) -> nlohmann::json {
    if (id) return *id;
    return nullptr;
  };
  nlohmann::json record = {
      {"id", notification.id},
      {"uuid", notification.uuid},
      {"notification_type", notification.type},
      {"context", notification.context},
      {"verified", notification.verified},
      {"archived", notification.archived},
      {"is_invite", notification.isInvite},
      {"enterprise_id", optional(notification.enterpriseId)},
      {"chat_id", optional(notification.chatId)},
      {"environment_id", optional(notification.environmentId)},
      {"card_id", nullptr},
      {"created_at", isoTime(notification.createdAt)},
  };
  // When the lookup finds nothing, "environment" is left out while "environment_id" keeps its
  // number.
  if (notification.environmentId)
    if (auto environment = ctx.environments.findById(*notification.environmentId))
      record["environment"] = {{"id", environment->id}, {"uuid", environment->uuid}};
  return record;
}

}  // namespace zibo::api
