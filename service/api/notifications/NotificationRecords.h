#pragma once
// The JSON shape of a notification as its owner's lists show it.
#include "api/ServiceContext.h"

#include <nlohmann/json.hpp>

namespace zibo::api {

nlohmann::json notificationRecord(ServiceContext& ctx, const store::Notification& notification);

}  // namespace zibo::api
