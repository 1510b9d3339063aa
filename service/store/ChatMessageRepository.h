#pragma once
// The messages of a chat: text with its markup, attachments, replies, forwards, reactions,
// system and webhook messages, edits and deletions, and each participant's read mark.
#include "store/ChatRepository.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

// A stored attachment. `role` tells the message's own media and audio from those it carries
// as a forward.
struct MessageFile {
  std::int64_t id = 0;
  std::string uuid;
  std::string role;  // "media", "audio", "forwarded_media", "forwarded_audio"
  std::string path;  // relative to the uploads folder
  std::string name;
  std::string mimeType;
  std::int64_t size = 0;
  std::optional<std::int64_t> durationSeconds;  // audio only
};

// A file row read from columns id, uuid, role, path, name, mime_type, size, duration, starting
// at column `first`.
MessageFile readMessageFile(SQLite::Statement& q, int first);

struct MessageReaction {
  std::string emoji;
  std::int64_t userId = 0;
  std::string userName;
};

// The message a reply answers, as the reply shows it.
struct RepliedMessage {
  std::int64_t id = 0;
  std::string text;
  std::optional<ChatPerson> author;
  std::optional<std::string> deletedAt;
};

// A copy of the forwarded message taken when it was forwarded: later edits or deletion of
// the original do not change what was passed on.
struct ForwardedCopy {
  std::string chatName;
  std::optional<std::int64_t> authorId;
  std::string authorName;
  std::string text;
};

struct StoredMessage {
  ChatMessage base;  // id, uuid, chat, author, text, sent_at, deleted_at
  std::string kind = "message";  // "message", "system", "webhook"
  std::optional<std::string> editedAt;
  std::optional<std::string> nonce;
  std::optional<RepliedMessage> parent;
  std::optional<ForwardedCopy> forwarded;
  nlohmann::json system;   // null, or the system fields (kind, target, new_value, webhook_*)
  nlohmann::json webhook;  // null, or the webhook card data
  std::vector<MessageFile> files;
  std::vector<MessageReaction> reactions;
};

struct NewMessageFile {
  std::string role;
  std::string path;
  std::string name;
  std::string mimeType;
  std::int64_t size = 0;
  std::optional<std::int64_t> durationSeconds;
};

struct NewMessage {
  std::int64_t chatId = 0;
  std::optional<std::int64_t> authorId;  // none for webhook messages
  std::string kind = "message";
  std::string text;
  std::optional<std::string> nonce;
  std::optional<std::int64_t> parentId;
  std::optional<ForwardedCopy> forwarded;
  nlohmann::json system;
  nlohmann::json webhook;
  nlohmann::json mentions;  // null or a list of user ids and "all"
  std::vector<NewMessageFile> files;
  // When it was sent (stored form); now when absent. Only imported history is older.
  std::optional<std::string> sentAt;
};

struct AddedMessage {
  StoredMessage message;
  // False when a send with the same nonce had already stored it: nothing new was made.
  bool created = true;
};

// One page of a chat's history, oldest first.
struct MessagePage {
  std::vector<StoredMessage> messages;
  bool hasOlder = false;
};

struct ChatFileEntry {
  MessageFile file;
  std::int64_t messageId = 0;
  std::string senderName;
  std::string sentAt;
};

struct ChatFilePage {
  std::vector<ChatFileEntry> files;
  std::int64_t total = 0;
};

struct ParticipantUnread {
  std::int64_t userId = 0;
  std::int64_t unreadMessages = 0;
  std::optional<std::int64_t> originEnterpriseId;  // a guest's own enterprise
};

class ChatMessageRepository {
 public:
  explicit ChatMessageRepository(Database& db) : db_(db) {}

  // Stores a message and counts it as unread for every other participant (bringing the chat
  // back to their sidebars). A nonce already used by the same author in the same chat gives
  // back the message that send made.
  AddedMessage add(const NewMessage& message);

  std::optional<StoredMessage> find(std::int64_t messageId);
  std::optional<StoredMessage> findByNonce(std::int64_t chatId, std::int64_t authorId, const std::string& nonce);

  // `perPage` messages, newest page first: with `beforeId` the ones older than that message
  // (a cursor that later sends do not move), else the `page`-th page counted from the newest.
  MessagePage page(std::int64_t chatId, std::optional<std::int64_t> beforeId, std::int64_t page,
                   std::int64_t perPage);

  // False when the message is gone or already deleted.
  bool editText(std::int64_t messageId, const std::string& text);
  bool markDeleted(std::int64_t messageId);

  // Adds the user's reaction, or takes it away when present; the message's reactions after.
  std::vector<MessageReaction> toggleReaction(std::int64_t messageId, std::int64_t userId, const std::string& emoji);

  // Moves the user's read mark up to the message (never back) and recounts what is unread.
  // The user's unread count in the chat after it.
  std::int64_t markRead(std::int64_t chatId, std::int64_t userId, std::int64_t messageId);
  std::vector<ParticipantUnread> unreadCounts(std::int64_t chatId);
  // The user's unread messages over every listed chat they see working in the enterprise: its
  // own chats, and those of partner enterprises where that enterprise shares them as a guest.
  std::int64_t totalUnread(std::int64_t enterpriseId, std::int64_t userId);

  // Attachments of live messages, newest first; `kind` narrows to "image", "video", "audio",
  // "media" (images and videos) or "file" (anything else), `search` matches names.
  ChatFilePage files(std::int64_t chatId, const std::string& search, const std::string& kind, std::int64_t offset,
                     std::int64_t limit);

 private:
  void attachDetails(std::vector<StoredMessage>& messages);
  Database& db_;
};

}  // namespace zibo::store
