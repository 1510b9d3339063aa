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
  // Guests from connected enterprises, as stored: the enterprise that shares the viewer, or the
  // other person of a direct chat, with the chat's enterprise; and the enterprises of its guests.
  std::optional<std::int64_t> viewerOriginId;
  std::optional<std::int64_t> otherUserOriginId;
  std::vector<std::int64_t> guestOriginIds;
  // Set by the API: a direct chat whose guest is no longer shared, read-only from then on.
  bool isBlocked = false;
};

enum class ChatRole { Owner, Admin, Member };
const char* chatRoleName(ChatRole role);

struct ChatParticipant {
  ChatPerson user;
  ChatRole role = ChatRole::Member;
  std::optional<std::int64_t> originEnterpriseId;  // a guest's own enterprise
};

// Where a participant sees the chat from: the chat's enterprise, or a guest's own one.
struct ChatSeat {
  std::int64_t userId = 0;
  std::optional<std::int64_t> originEnterpriseId;
};

// What a guest lost when their enterprise stopped sharing them: the channels they were taken
// out of, and the direct chats that stay, read-only, with the other side.
struct GuestRemoval {
  std::vector<Chat> channels;
  std::vector<Chat> directs;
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
extern const std::string kViewerMayOpenChat;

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

  // The host enterprise's channels and direct chats in which the viewer takes part as a guest
  // from `originId`.
  std::vector<ChatEntry> guestEntriesOf(std::int64_t viewerId, std::int64_t hostEnterpriseId, std::int64_t originId,
                                        bool listedOnly);

  std::vector<ChatParticipant> participants(std::int64_t chatId);
  std::vector<std::int64_t> participantIds(std::int64_t chatId);
  std::vector<ChatSeat> seats(std::int64_t chatId);
  // Adds the user (listed) unless already there; true when added. `origin`: a guest's own enterprise.
  bool addParticipant(std::int64_t chatId, std::int64_t userId, ChatRole role,
                      std::optional<std::int64_t> origin = std::nullopt);

  // The host's own members who share a channel or direct chat of the host with the user, by name.
  std::vector<ChatPerson> coParticipants(std::int64_t hostEnterpriseId, std::int64_t userId);
  bool shareAChat(std::int64_t hostEnterpriseId, std::int64_t userA, std::int64_t userB);
  // Takes the guest out of the host's channels and zeroes their counters in its direct chats.
  GuestRemoval removeGuest(std::int64_t hostEnterpriseId, std::int64_t userId, std::int64_t originId);

  // Flips the flag and returns its new value; nullopt when the user takes no part in the chat.
  std::optional<bool> toggleFavorite(std::int64_t chatId, std::int64_t userId);
  std::optional<bool> toggleListed(std::int64_t chatId, std::int64_t userId);
  void setListed(std::int64_t chatId, std::int64_t userId, bool listed);

  Chat createChannel(const NewChannel& channel);
  std::optional<Chat> findDirect(std::int64_t enterpriseId, std::int64_t userA, std::int64_t userB);
  // The pair's direct chat in the enterprise, created with both as participants when missing
  // (a guest with their own enterprise as origin). Two calls for one pair, in either order,
  // give the same chat.
  DirectChat findOrCreateDirect(std::int64_t enterpriseId, std::int64_t userA, std::int64_t userB,
                                std::optional<std::int64_t> originA = std::nullopt,
                                std::optional<std::int64_t> originB = std::nullopt);
  Chat findOrCreateEnvironmentChat(const ChatEnvironment& environment);

  // The user's role in the chat, when they take part in it.
  std::optional<ChatRole> roleOf(std::int64_t chatId, std::int64_t userId);

 private:
  std::vector<ChatEntry> queryEntries(const std::string& from, const std::string& condition, std::int64_t viewerId,
                                      std::int64_t enterpriseId, std::int64_t chatId, bool privileged,
                                      std::int64_t originId = 0);
  Database& db_;
};

}  // namespace zibo::store
