#pragma once
// Each person's environment sidebar: the tree of their folders with the environments they may
// read, their folders, where each environment sits, the order and the open folders.
#include "api/ServiceContext.h"
#include "http/Router.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::api {

// `field` of the body as a folder of the user's in the enterprise, or none (null or absent: the
// root). Another person's folder, or an unknown one, is refused with 422.
std::optional<std::int64_t> ownFolderOrRoot(ServiceContext& ctx, const nlohmann::json& body, const std::string& field,
                                            std::int64_t enterpriseId, std::int64_t userId);

void registerFolderEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
