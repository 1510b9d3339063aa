#pragma once
// One API call as the endpoints see it: method (after `_method`), route path,
// query, route parameters, the body as JSON (from JSON, url-encoded or multipart
// fields) and any uploaded files (on disk, see MultipartStream).
#include "http/Multipart.h"
#include "http/Query.h"

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::http {

namespace beast_http = boost::beast::http;
using Message = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;

struct ApiRequest {
  beast_http::verb method = beast_http::verb::get;
  std::string path;
  QueryMap query;
  std::map<std::string, std::string, std::less<>> params;
  nlohmann::json body = nlohmann::json::object();
  std::vector<FormFile> files;
  const Message* message = nullptr;
  std::string peerAddress;  // the caller's IP address, as the connection sees it

  std::string header(beast_http::field name) const;
  std::string header(std::string_view name) const;
  const FormFile* file(std::string_view field) const;
  const std::string& param(std::string_view name) const;
  // A route parameter that must be a positive number; anything else is an unknown record.
  std::int64_t idParam(std::string_view name) const;
};

// Reads the body (a multipart one as the session received it, `form`) and the method
// override; malformed bodies are a 400, forms too large to read a 413, and a file that
// could not be written throws its store::FileWriteError.
ApiRequest readApiRequest(const Message& message, std::string path, QueryMap query,
                          std::optional<ReceivedForm> form = std::nullopt);

}  // namespace zibo::http
