/*
 * Downloads one page with libcurl, making a separate request for each redirect. Each hop uses a
 * fresh handle and Transfer, while the deadline and the result carry over from hop to hop. During
 * a request curl calls openSocket, which consults the policy, and receive, which collects the body
 * up to the cap; both leave flags in the Transfer that fetchPage reads afterwards. The outcome
 * starts as Failed, so an early return reports failure unless it was set otherwise.
 */
#include "preview/PageFetcher.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace zibo::preview {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// What the curl callbacks share with fetchPage for one hop. The flags tell apart endings that curl
// reports only as general errors.
struct Transfer {
  const AddressPolicy* policy = nullptr;
  std::size_t maxBytes = 0;
  std::string body;
  bool refused = false;
  bool truncated = false;
};

// Called for every connection curl opens, with the address it resolved.
curl_socket_t openSocket(void* data, curlsocktype purpose, curl_sockaddr* address) {
  auto* transfer = static_cast<Transfer*>(data);
  if (purpose != CURLSOCKTYPE_IPCXN || !transfer->policy->permits(&address->addr)) {
    // One refused address marks the whole hop as refused, even if curl goes on to connect to
    // another address of the same host.
    transfer->refused = true;
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto bytes = size * count;
  // Taking the smaller value keeps the subtraction from going below zero. With a cap of 1000 and
  // 900 bytes held, a chunk of 300 finds room for 100: those are kept and the transfer stops. A
  // chunk that fits exactly is not a truncation.
  const auto room = transfer->maxBytes - std::min(transfer->maxBytes, transfer->body.size());
  transfer->body.append(data, std::min(bytes, room));
  if (bytes > room) {
    transfer->truncated = true;
    return 0;  // enough of the page: stop the transfer
  }
  return bytes;
}

// "Text/HTML; charset=UTF-8" becomes "text/html"; a missing header gives an empty string.
std::string mediaType(const char* header) {
  std::string type = header ? header : "";
  type = type.substr(0, type.find(';'));
  type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type;
}

// Several fetch threads may arrive here together, and curl's global set-up should run once, before
// any handle is made.
void initialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

FetchedPage fetchPage(const WebAddress& start, const AddressPolicy& policy, const FetchLimits& limits) {
  initialiseOnce();
  FetchedPage out;
  out.address = start;
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;

  // With maxRedirects at 4 this makes up to five requests; a redirect in answer to the last one
  // ends the loop as Failed.
  for (int hop = 0; hop <= limits.maxRedirects; ++hop) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Every hop gets what is left of the one time cap: if the first took 3000 of 8000 ms, the
    // second has 5000. Zero must not reach curl, which reads a timeout of 0 as no limit.
    if (left.count() <= 0) return out;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return out;
    Transfer transfer;
    transfer.policy = &policy;
    transfer.maxBytes = limits.maxBytes;
    const auto url = out.address.text();
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is checked here
    curl_easy_setopt(h, CURLOPT_PROXY, "");           // no proxy from the environment
    // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(left.count(), 4000)));
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // decoded bytes count against the cap
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; ZiboLinkPreview/1.0)");
    // A page that declares more than 64 MiB fails outright, whereas a smaller one that exceeds
    // maxBytes is merely cut.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(64) * 1024 * 1024);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.5");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    const auto result = curl_easy_perform(h);
    // Checked before the result, since a refused socket reaches curl as an ordinary connection
    // failure.
    if (transfer.refused) {
      out.outcome = FetchOutcome::Refused;
      return out;
    }
    // A write error counts as success when receive caused it by reaching the cap; the part already
    // read is used.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.truncated)) return out;

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      // The string belongs to the curl handle, so it must be resolved before this iteration ends
      // and frees the handle.
      curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
      auto next = location ? resolveReference(out.address, location) : std::nullopt;
      if (!next) return out;  // a redirect to another scheme is not followed
      out.address = *next;
      continue;
    }
    if (status < 200 || status >= 300) return out;
    char* type = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
    out.contentType = mediaType(type);
    out.body = std::move(transfer.body);
    out.outcome = FetchOutcome::Fetched;
    return out;
  }
  return out;
}

}  // namespace zibo::preview
