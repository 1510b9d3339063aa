/*
 * Runs one blocking GET per call on a fresh libcurl handle and streams the body to the caller's
 * callbacks. get() keeps a Transfer on its stack and gives its address to libcurl, which hands it
 * back to on_body and on_progress while curl_easy_perform runs. What on_start or on_chunk throws
 * is parked there and rethrown once libcurl has returned. The cancel flag is shared by all calls
 * on one client and is not cleared here, so later requests fail too.
 */
#include "update/curl_http_client.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

#include "update/update_error.h"

namespace app_lib::update {
namespace {

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Transfer {
  CURL* curl;
  const HttpClient::Callbacks& callbacks;
  const std::atomic<bool>& cancelled;
  bool started = false;
  std::exception_ptr failure;  // what a callback threw; it ends the transfer and is rethrown

  // Reports the response once: before the first chunk or, for an empty body, after the transfer.
  // libcurl gives a length of -1 when none was announced, which becomes nullopt; an announced 0
  // stays 0.
  void start() {
    if (started) return;
    started = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (callbacks.on_start) {
      callbacks.on_start(status, length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
    }
  }
};

// Exceptions must not unwind through libcurl's C frames, so they are caught here and kept for
// get().
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const auto bytes = size * count;
  try {
    transfer.start();
    if (transfer.callbacks.on_chunk) {
      transfer.callbacks.on_chunk(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), bytes));
    }
  } catch (...) {
    transfer.failure = std::current_exception();
    return 0;  // ends the transfer with a write error
  }
  return bytes;
}

// Nonzero makes libcurl abort the transfer; a cancelled() that throws counts as a yes.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.cancelled) return 1;
  try {
    return transfer.callbacks.cancelled && transfer.callbacks.cancelled() ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::get(const std::string& url, const Headers& headers, const Callbacks& callbacks) {
  std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) throw UpdateError("could not start an HTTP request");
  std::unique_ptr<curl_slist, ListCleanup> header_list;
  for (const auto& [name, value] : headers) {
    // Header values travel on one line; a line break would start another header.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      throw UpdateError("invalid header: " + name);
    }
    curl_slist* extended = curl_slist_append(header_list.get(), (name + ": " + value).c_str());
    if (!extended) throw UpdateError("could not start an HTTP request");
    // Appending to a non-empty list returns the same head, so ownership is let go first; reset()
    // alone would free the list just extended.
    header_list.release();
    header_list.reset(extended);
  }

  Transfer transfer{curl.get(), callbacks, cancelled_, false, nullptr};
  // Must outlive the transfer. A first byte still zero means libcurl left no text, and the generic
  // message is used.
  char error[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Zibo-updater");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this, on_progress would not run and cancelling
  // would do nothing.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

  const CURLcode result = curl_easy_perform(handle);
  // Comes before the result check, since a throwing callback also surfaces as a plain write error.
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (result != CURLE_OK) {
    throw UpdateError(error[0] ? std::string(error) : std::string(curl_easy_strerror(result)));
  }
  transfer.start();  // an empty body never reached the write callback
  // An HTTP error such as 404 still ends in CURLE_OK, so callers must look at the status.
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return {status};
}

}  // namespace app_lib::update
