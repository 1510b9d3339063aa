#pragma once
// Moving a received file into the uploads syncs the file and its folder: it runs on a worker
// thread, so that the event loop never waits for the disk.
#include "api/ServiceContext.h"

#include <boost/asio/awaitable.hpp>

#include <string>

namespace zibo::api {

// The stored file's path relative to the uploads folder.
boost::asio::awaitable<std::string> storeUpload(ServiceContext& ctx, const std::string& folder,
                                                const std::string& extension, store::IncomingFile& file);

}  // namespace zibo::api
