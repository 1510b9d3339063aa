/*
 * Turns a posted JSON object into three results: the card's fields, the system facts about the
 * webhook, and a summary text. readWebhookPayload draws the known fields through field(), which
 * cleans and cuts them, and sends the other fields through addMeta into `meta`. Unusable optional
 * values are dropped silently, so the call fails just for a body that is not an object or one with
 * no title, message or meta.
 */
#include "api/chats/WebhookPayload.h"

#include "api/chats/ChatText.h"
#include "http/Input.h"

#include <array>
#include <cctype>
#include <string_view>

namespace zibo::api {

namespace {

constexpr std::size_t kMaxTitle = 200;
constexpr std::size_t kMaxMessage = 4000;
constexpr std::size_t kMaxLabel = 100;
constexpr std::size_t kMaxUrl = 2048;
constexpr std::size_t kMaxMetaEntries = 30;
constexpr std::size_t kMaxMetaKey = 64;
constexpr std::size_t kMaxMetaText = 1000;
constexpr std::size_t kMaxMetaJsonBytes = 2000;

// The fields that make the card itself; `text` and `content` are other names of `message`.
constexpr std::array<std::string_view, 11> kCardFields = {"title",   "message", "text", "content", "status", "source",
                                                          "event",   "type",    "url",  "timestamp", "meta"};

// The match is exact, capitals included: "Title" is not the title and lands in `meta` under its
// own name.
bool isCardField(std::string_view name) {
  for (auto field : kCardFields)
    if (field == name) return true;
  return false;
}

// A scalar as text (numbers and booleans as written); nothing for objects, arrays and null.
std::optional<std::string> scalarText(const nlohmann::json& value) {
  if (value.is_string()) {
    auto text = value.get<std::string>();
    // Invalid UTF-8 counts as no text, because nlohmann's dump() throws on it by default when the
    // card is serialized.
    if (!http::isValidUtf8(text)) return std::nullopt;
    return text;
  }
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

// Absent, non-scalar and blank values all give nullopt, so a caller can simply try another name.
// Cleaning comes before the cut, so the limit counts what remains. A title of 42 becomes "42".
std::optional<std::string> field(const nlohmann::json& body, std::string_view name, std::size_t maxCharacters,
                                 bool multiline) {
  auto it = body.find(name);
  if (it == body.end()) return std::nullopt;
  auto text = scalarText(*it);
  if (!text) return std::nullopt;
  auto clean = trimmedText(withoutControlCharacters(*text, multiline));
  if (clean.empty()) return std::nullopt;
  return cutText(clean, maxCharacters);
}

// Only web addresses with a host: anything else (javascript:, data:, relative paths) is dropped.
std::optional<std::string> webAddress(const nlohmann::json& body) {
  auto text = field(body, "url", kMaxUrl, false);
  if (!text || text->find(' ') != std::string::npos) return std::nullopt;
  // The lowercase copy serves the comparison alone; the address returned keeps its capitals, which
  // matter in a path.
  std::string lower = *text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view scheme : {"https://", "http://"})
    if (lower.starts_with(scheme) && lower.size() > scheme.size() && lower[scheme.size()] != '/') return text;
  return std::nullopt;
}

nlohmann::json metaValue(const nlohmann::json& value) {
  if (value.is_null()) return nullptr;
  if (auto text = scalarText(value)) {
    if (value.is_string()) return cutText(withoutControlCharacters(*text, true), kMaxMetaText);
    return value;
  }
  if (value.is_object() || value.is_array()) {
    auto dumped = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (dumped.size() <= kMaxMetaJsonBytes) return value;
    // Cut JSON no longer parses, so an oversized object or array is kept as a string holding the
    // start of its text.
    return cutText(dumped, kMaxMetaText);
  }
  // A string with invalid UTF-8 ends here: its key stays, with null as the value.
  return nullptr;
}

// Names are compared after cleaning, so "id" and " id " are one entry and the first added wins.
// Entries beyond the limit are dropped.
void addMeta(nlohmann::json& meta, const std::string& key, const nlohmann::json& value) {
  if (meta.size() >= kMaxMetaEntries || !http::isValidUtf8(key)) return;
  auto name = cutText(trimmedText(withoutControlCharacters(key, false)), kMaxMetaKey);
  if (name.empty() || meta.contains(name)) return;
  meta[name] = metaValue(value);
}

// Expects lowercase. An unknown status gives an empty string, not a null pointer, so the caller
// may dereference the result.
const char* statusMark(const std::string& status) {
  if (status == "success") return "✅";
  if (status == "info") return "ℹ️";
  if (status == "warning") return "⚠️";
  if (status == "error") return "❌";
  return "";
}

// A title inside "**…**" must not close the bold run early.
std::string withoutBoldMarks(std::string text) {
  // The search resumes at the erased spot to catch stars that have just met: "a****b" becomes
  // "a**b", then "ab".
  for (auto at = text.find("**"); at != std::string::npos; at = text.find("**", at)) text.erase(at, 2);
  return text;
}

}  // namespace

std::variant<WebhookCard, WebhookPayloadError> readWebhookPayload(const nlohmann::json& body,
                                                                  const std::optional<std::string>& fallbackSource) {
  if (!body.is_object()) return WebhookPayloadError{"O corpo deve ser um objeto JSON ou um formulário."};
  WebhookCard out;
  auto& card = out.card;
  card = nlohmann::json::object();

  const auto title = field(body, "title", kMaxTitle, false);
  auto message = field(body, "message", kMaxMessage, true);
  // An alias is read when the names before it gave nothing, even if they were present but blank: a
  // message of " " with text "oi" gives "oi".
  if (!message) message = field(body, "text", kMaxMessage, true);
  if (!message) message = field(body, "content", kMaxMessage, true);
  auto status = field(body, "status", 20, false);
  if (status)
    for (auto& c : *status) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto source = field(body, "source", kMaxLabel, false);
  if (!source && fallbackSource) source = cutText(*fallbackSource, kMaxLabel);
  const auto event = field(body, "event", kMaxLabel, false);
  const auto type = field(body, "type", kMaxLabel, false);
  const auto timestamp = field(body, "timestamp", kMaxLabel, false);
  const auto url = webAddress(body);

  nlohmann::json meta = nlohmann::json::object();
  // The explicit `meta` goes first, so it wins name clashes and takes places under the limit
  // before loose fields do.
  if (auto given = body.find("meta"); given != body.end() && given->is_object())
    for (const auto& [key, value] : given->items()) addMeta(meta, key, value);
  for (const auto& [key, value] : body.items())
    if (!isCardField(key)) addMeta(meta, key, value);

  // Source, status, event, type and url do not count as content: {"status":"error"} is refused,
  // while {"build":7} passes through `meta`.
  if (!title && !message && meta.empty())
    return WebhookPayloadError{"Envie ao menos title, message ou text para publicar no canal."};

  auto put = [&](const char* name, const std::optional<std::string>& value) {
    if (value) card[name] = *value;
  };
  put("source", source);
  put("event", event);
  put("type", type);
  put("status", status);
  put("title", title);
  put("message", message);
  if (!meta.empty()) card["meta"] = meta;
  put("timestamp", timestamp);
  put("url", url);

  // Unlike the card, which omits absent fields, this object has all its keys every time.
  out.system = {{"kind", "webhook"},
                {"webhook_source", source.value_or("")},
                {"webhook_event", event.value_or("")},
                {"webhook_type", type.value_or("unknown")},
                {"webhook_status", status.value_or("")}};

  std::string text;
  if (title) text = "**" + withoutBoldMarks(*title) + "**";
  if (status && *statusMark(*status)) text += (text.empty() ? "" : " ") + std::string(statusMark(*status));
  if (message) text += (text.empty() ? "" : " ") + *message;
  // Reached when `meta` alone carries the content: {"build":7} with the fallback source "CI" gives
  // "CI".
  if (text.empty()) text = source.value_or("Webhook");
  out.text = text;
  return out;
}

}  // namespace zibo::api
