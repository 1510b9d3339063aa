#pragma once
// The HTTP application: CORS, the JSON API under /api, uploaded files under
// /storage, and failures turned into JSON answers so that the server keeps serving.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

class ApiService {
 public:
  explicit ApiService(ServiceContext& ctx);

  http::Response handle(const http::Message& message);

 private:
  http::Response route(const http::Message& message);
  http::Response serveFile(const http::Message& message, const std::string& path);

  ServiceContext& ctx_;
  http::Router router_;
};

}  // namespace zibo::api
