#pragma once
// HttpClient over libcurl: HTTP and HTTPS only (redirects included), a connect timeout, and
// transfers that stall for a minute are abandoned.
#include <atomic>

#include "update/http_client.h"

namespace app_lib::update {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  HttpResponse get(const std::string& url, const Headers& headers, const Callbacks& callbacks) override;
  void cancel() override { cancelled_ = true; }

 private:
  std::atomic<bool> cancelled_ = false;
};

}  // namespace app_lib::update
