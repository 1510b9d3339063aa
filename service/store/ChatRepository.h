#pragma once
// Team chats: channels, direct chats and environment chats of an enterprise, who takes
// part in them, each participant's own view (favourite, listed, unread count) and the
// messages as far as a chat's newest one is concerned (the messages themselves are
// ChatMessageRepository's).
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Chat {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseId = 0;
  std::string kind;  // "channel", "direct", "environment"
  std::string name;
  std::optional<std::string> description;
  std::string visibility;  // "public", "private"
  bool onlyAdminsCanPost = false;
  std::string color;
  std::string photo;
  std::optional<std::int64_t> environmentId;
  std::string createdAt;
  std::string updatedAt;
};

struct ChatPerson {
  std::int64_t id = 0;
  std::string name;
  std::string email;
  std::string profilePhotoPath;
  std::string color;
  std::string status;
};

struct ChatMessage {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t chatId = 0;
  std::optional<ChatPerson> author;
  std::string text;
  std::string sentAt;
  std::optional<std::string> deletedAt;
};

// A chat as one user sees it in a list.
struct ChatEntry {
  Chat chat;
  bool isParticipant = false;
  bool isFavorite = false;
  bool isListed = false;
  std::int64_t unreadMessages = 0;
  std::int64_t membersCount = 0;
  std::optional<ChatMessage> lastMessage;
  std::optional<ChatPerson> otherUser;  // direct chats: the person on the other side
};

enum class ChatRole { Owner, Admin, Member };
const char* chatRoleName(ChatRole role);

struct ChatParticipant {
  ChatPerson user;
  ChatRole role = ChatRole::Member;
};

struct NewChannel {
  std::int64_t enterpriseId = 0;
  std::string name;
  std::optional<std::string> description;
  std::string visibility = "public";
  std::string color;
  std::int64_t ownerId = 0;
};

// The environment an environment chat belongs to, as the chat shows it.
struct ChatEnvironment {
  std::int64_t enterpriseId = 0;
  std::int64_t environmentId = 0;
  std::string name;
  std::string photo;  // an emoji
  std::string color;
};

struct DirectChat {
  Chat chat;
  bool created = false;
};

// SQL condition on `c` (chats) and `p` (the viewer's chat_participants row, left-joined) with
// the parameters :viewer and :privileged: whether the viewer may open the chat.
extern const char* const kViewerMayOpenChat;

class ChatRepository {
 public:
  explicit ChatRepository(Database& db) : db_(db) {}

  std::optional<Chat> findById(std::int64_t id);
  std::optional<Chat> findByEnvironment(std::int64_t environmentId);

  // Chats of an enterprise the viewer may open: their own chats, the public channels and
  // the chats of environments they can reach. `listedOnly` keeps those in their sidebar.
  // `privileged` is an enterprise owner or manager, who reaches every environment.
  std::vector<ChatEntry> entriesOf(std::int64_t viewerId, std::int64_t enterpriseId, bool privileged,
                                   bool listedOnly);
  // One chat as the viewer sees it, if they may open it.
  std::optional<ChatEntry> entryOf(std::int64_t chatId, std::int64_t viewerId, bool privileged);

  std::vector<ChatParticipant> participants(std::int64_t chatId);
  std::vector<std::int64_t> participantIds(std::int64_t chatId);
  // Adds the user (listed) unless already there; true when added.
  bool addParticipant(std::int64_t chatId, std::int64_t userId, ChatRole role);

  // Flips the flag and returns its new value; nullopt when the user takes no part in the chat.
  std::optional<bool> toggleFavorite(std::int64_t chatId, std::int64_t userId);
  std::optional<bool> toggleListed(std::int64_t chatId, std::int64_t userId);
  void setListed(std::int64_t chatId, std::int64_t userId, bool listed);

  Chat createChannel(const NewChannel& channel);
  // The pair's direct chat in the enterprise, created with both as participants when missing.
  // Two calls for one pair, in either order, give the same chat.
  DirectChat findOrCreateDirect(std::int64_t enterpriseId, std::int64_t userA, std::int64_t userB);
  Chat findOrCreateEnvironmentChat(const ChatEnvironment& environment);

  // The user's role in the chat, when they take part in it.
  std::optional<ChatRole> roleOf(std::int64_t chatId, std::int64_t userId);

 private:
  std::vector<ChatEntry> queryEntries(const std::string& from, const std::string& condition, std::int64_t viewerId,
                                      std::int64_t enterpriseId, std::int64_t chatId, bool privileged);
  Database& db_;
};

}  // namespace zibo::store
