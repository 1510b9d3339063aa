/*
 * Reads single fields out of a request body and returns them checked, or throws an ApiError naming
 * the field. An absent field is no error: it comes back as empty text, nullopt or null, and the
 * caller decides whether it was needed. Only replyTargetOf goes to the database, once
 * optionalIdField has parsed the id.
 */
#include "api/chats/MessageForm.h"

#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>
#include <cctype>

namespace zibo::api {

using http::ApiError;

namespace {

constexpr std::size_t kMaxNonceLength = 64;
constexpr std::size_t kMaxMentions = 200;

// Counts the bytes that start a character by skipping continuation bytes (10xxxxxx): "não" is 6E
// C3 A3 6F, four bytes but three characters. The result holds only for valid UTF-8.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// The flat form key wins, then a nested content object, then a top-level "text". A content object
// without text ends the search: {"content": {}, "text": "oi"} gives empty text.
std::string messageText(const nlohmann::json& body) {
  const nlohmann::json* value = nullptr;
  if (auto it = body.find("content[text]"); it != body.end()) value = &*it;
  else if (auto content = body.find("content"); content != body.end() && content->is_object()) {
    if (auto text = content->find("text"); text != content->end()) value = &*text;
  } else if (auto text = body.find("text"); text != body.end()) value = &*text;
  if (!value || value->is_null()) return {};
  if (!value->is_string()) throw ApiError::invalidField("content.text", "O texto da mensagem deve ser um texto.");
  const auto& text = value->get_ref<const std::string&>();
  // Must precede the length check, which relies on valid UTF-8.
  if (!http::isValidUtf8(text)) throw ApiError::invalidField("content.text", "O texto da mensagem não é UTF-8 válido.");
  if (characterCount(text) > kMaxTextCharacters)
    throw ApiError::invalidField("content.text", "A mensagem pode ter no máximo " + std::to_string(kMaxTextCharacters) +
                                                     " caracteres.");
  return text;
}

// Empty text counts as blank, since all_of holds for an empty range.
bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// An empty nonce is refused, not taken as absent. The characters are tested as unsigned char
// because isalnum is undefined for negative values.
std::optional<std::string> nonceOf(const nlohmann::json& body) {
  auto it = body.find("nonce");
  if (it == body.end() || it->is_null()) return std::nullopt;
  const bool plain = it->is_string() && !it->get_ref<const std::string&>().empty() &&
                     it->get_ref<const std::string&>().size() <= kMaxNonceLength &&
                     std::all_of(it->get_ref<const std::string&>().begin(), it->get_ref<const std::string&>().end(),
                                 [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':'; });
  if (!plain) throw ApiError::invalidField("nonce", "O campo nonce é inválido.");
  return it->get<std::string>();
}

// Null means the field was missing, an empty array that it was sent empty. Ids are stored as
// integers, the form deliverNewMessage looks for.
nlohmann::json mentionsOf(const nlohmann::json& body) {
  auto it = body.find("content[mentions]");
  if (it == body.end()) return nullptr;
  if (!it->is_array() || it->size() > kMaxMentions)
    throw ApiError::invalidField("content.mentions", "As menções são inválidas.");
  nlohmann::json out = nlohmann::json::array();
  for (const auto& entry : *it) {
    if (entry == "all") out.push_back("all");
    else if (auto id = http::idFromJson(entry)) out.push_back(*id);
    else throw ApiError::invalidField("content.mentions", "As menções são inválidas.");
  }
  return out;
}

// An empty string counts as absent, so a form can send the field unfilled.
std::optional<std::int64_t> optionalIdField(const nlohmann::json& body, const std::string& field) {
  auto it = body.find(field);
  if (it == body.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()))
    return std::nullopt;
  auto id = http::idFromJson(*it);
  if (!id) throw ApiError::invalidField(field, "O campo " + field + " é inválido.");
  return id;
}

std::optional<std::int64_t> replyTargetOf(ServiceContext& ctx, const nlohmann::json& body, std::int64_t chatId) {
  auto parentId = optionalIdField(body, "parent_id");
  if (!parentId) return std::nullopt;
  auto parent = ctx.chatMessages.find(*parentId);
  // A missing parent and one from another chat are refused alike, which keeps replies inside their
  // chat.
  if (!parent || parent->base.chatId != chatId)
    throw ApiError::invalidField("parent_id", "A mensagem respondida não é desta conversa.");
  return parentId;
}

}  // namespace zibo::api
