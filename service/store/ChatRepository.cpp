/*
 * Keeps chats and their participant rows in SQLite and builds the chat lists a given viewer sees.
 * The list methods differ only in the starting tables and the condition they hand to queryEntries,
 * which adds the viewer's access rule and turns each row into a ChatEntry. Direct and environment
 * chats are found first and created only when absent, and a losing insert is answered by reading
 * the chat that won. Statements pick columns by position, so each column list and its reader have
 * to change together. Lookups by id, by environment or by direct pair return the bare chat without
 * asking who wants it.
 */
#include "store/ChatRepository.h"

#include "store/EnvironmentRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/PersonColour.h"
#include "store/Transaction.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace zibo::store {

// Who may open a chat: its participants (channels and direct chats), anyone of the
// enterprise for public channels, and whoever may read the environment of an environment chat.
const std::string kViewerMayOpenChat =
    std::string("((c.kind IN ('channel', 'direct') AND p.user_id IS NOT NULL) "
                "OR (c.kind = 'channel' AND c.visibility = 'public') "
                "OR (c.kind = 'environment' AND EXISTS (SELECT 1 FROM environments e "
                "LEFT JOIN environment_users u ON u.environment_id = e.id AND u.user_id = :viewer "
                "WHERE e.id = c.environment_id AND ") +
    kViewerReadsEnvironment + ")))";

namespace {

// Read by position in readChat, so a column added, dropped or moved here must be matched there and
// in kChatColumnCount. The c. prefix means each query using the list has to alias chats as c.
constexpr const char* kChatColumns =
    "c.id, c.uuid, c.enterprise_id, c.kind, c.name, c.description, c.visibility, c.only_admins_can_post, "
    "c.color, c.photo, c.environment_id, c.created_at, c.updated_at";
// Where the columns after the chat's own begin: with 13 chat columns at 0 to 12, queryEntries
// reads its first extra column at 13. A wrong count would shift every later field without an error
// from the compiler.
constexpr int kChatColumnCount = 13;

// Expects the statement to select kChatColumns first. Description and environment stay unset for
// NULL, so a chat with no environment can be told from one with an id.
Chat readChat(SQLite::Statement& q) {
  Chat c;
  c.id = q.getColumn(0).getInt64();
  c.uuid = q.getColumn(1).getString();
  c.enterpriseId = q.getColumn(2).getInt64();
  c.kind = q.getColumn(3).getString();
  c.name = q.getColumn(4).getString();
  if (!q.getColumn(5).isNull()) c.description = q.getColumn(5).getString();
  c.visibility = q.getColumn(6).getString();
  c.onlyAdminsCanPost = q.getColumn(7).getInt() != 0;
  c.color = q.getColumn(8).getString();
  c.photo = q.getColumn(9).getString();
  if (!q.getColumn(10).isNull()) c.environmentId = q.getColumn(10).getInt64();
  c.createdAt = q.getColumn(11).getString();
  c.updatedAt = q.getColumn(12).getString();
  return c;
}

// Five person columns starting at `first`: id, name, profile photo, colour, status.
std::optional<ChatPerson> readPerson(SQLite::Statement& q, int first) {
  // The person comes from a LEFT JOIN in queryEntries, so a NULL id means no user matched and the
  // other four columns hold nothing of use.
  if (q.getColumn(first).isNull()) return std::nullopt;
  ChatPerson person;
  person.id = q.getColumn(first).getInt64();
  person.name = q.getColumn(first + 1).getString();
  person.profilePhotoPath = q.getColumn(first + 2).getString();
  person.color = q.getColumn(first + 3).getString();
  person.status = q.getColumn(first + 4).getString();
  return person;
}

// Keeps chats the viewer has not joined, with every p column NULL for them. The access rule and
// the COALESCE calls in queryEntries depend on that NULL row and on the alias p.
constexpr const char* kFromAllChats =
    "chats c LEFT JOIN chat_participants p ON p.chat_id = c.id AND p.user_id = :viewer";
// The inner join drops chats in which the viewer has no participant row. It offers the same
// aliases c and p as kFromAllChats, so either can be put into the same statement.
constexpr const char* kFromOwnChats = "chat_participants p JOIN chats c ON c.id = p.chat_id AND p.user_id = :viewer";

// The text built by queryEntries varies by caller: entryOf's condition names :chat, while that of
// entriesOf names :enterprise. SQLiteCpp throws when asked to bind a name the statement lacks, and
// getIndex gives 0 for such a name, so it is skipped.
void bindIfUsed(SQLite::Statement& q, const char* name, std::int64_t value) {
  if (q.getIndex(name) != 0) q.bind(name, value);
}

// Puts the smaller id first so that both orders give one key: (9, 4) and (4, 9) both become "4:9".
// The uniqueness of a direct chat rests on this, and stored keys would no longer match if the
// format changed.
std::string directKey(std::int64_t a, std::int64_t b) {
  return std::to_string(std::min(a, b)) + ":" + std::to_string(std::max(a, b));
}

}  // namespace

// These words are what the role column stores; participants and roleOf turn them back by comparing
// the same literals, so a new role has to be added in all three places.
const char* chatRoleName(ChatRole role) {
  switch (role) {
    case ChatRole::Owner: return "owner";
    case ChatRole::Admin: return "admin";
    case ChatRole::Member: return "member";
  }
  // Reached only by a value outside the three named roles, which is stored with the least rank.
  return "member";
}

// Answers only whether the row exists; entryOf is the lookup that also applies the access rule for
// a viewer.
std::optional<Chat> ChatRepository::findById(std::int64_t id) {
  auto q = db_.prepare(std::string("SELECT ") + kChatColumns + " FROM chats c WHERE c.id = ?");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readChat(*q);
}

std::optional<Chat> ChatRepository::findByEnvironment(std::int64_t environmentId) {
  auto q = db_.prepare(std::string("SELECT ") + kChatColumns + " FROM chats c WHERE c.environment_id = ?");
  q->bind(1, environmentId);
  if (!q->executeStep()) return std::nullopt;
  return readChat(*q);
}

// Both `from` and `condition` are pasted into the SQL, so they must be fixed text from this class,
// with values passed through the named parameters. `from` has to supply the aliases c and p. The
// access rule is joined with AND, so a caller's condition can narrow what the viewer sees but
// never widen it, provided a top-level OR in it is put in brackets. Results come in order of chat
// id, not of latest message.
std::vector<ChatEntry> ChatRepository::queryEntries(const std::string& from, const std::string& condition,
                                                    std::int64_t viewerId, std::int64_t enterpriseId,
                                                    std::int64_t chatId, bool privileged, std::int64_t originId) {
  // One statement for the whole list: the newest message, the member count and the other
  // side of a direct chat come from indexed lookups per chat.
  const std::string sql =
      std::string("SELECT ") + kChatColumns +
      ", p.user_id IS NOT NULL, COALESCE(p.is_favorite, 0), COALESCE(p.is_listed, 0), "
      "COALESCE(p.unread_messages, 0), "
      "(SELECT COUNT(*) FROM chat_participants x WHERE x.chat_id = c.id), "
      "m.id, m.uuid, m.text, m.sent_at, m.deleted_at, "
      "mu.id, mu.name, mu.profile_photo_path, " + personColourSql("mu", "c.enterprise_id") + ", mu.status, "
      "o.id, o.name, o.profile_photo_path, " + personColourSql("o", "c.enterprise_id") + ", o.status, o.email, "
      "p.origin_enterprise_id, "
      "(SELECT y.origin_enterprise_id FROM chat_participants y WHERE y.chat_id = c.id AND y.user_id = o.id), "
      "(SELECT GROUP_CONCAT(DISTINCT g.origin_enterprise_id) FROM chat_participants g "
      "WHERE g.chat_id = c.id AND g.origin_enterprise_id IS NOT NULL) "
      "FROM " +
      from +
      " LEFT JOIN chat_messages m ON m.id = (SELECT id FROM chat_messages WHERE chat_id = c.id AND kind <> 'system' "
      "ORDER BY id DESC LIMIT 1) "
      "LEFT JOIN users mu ON mu.id = m.user_id "
      "LEFT JOIN users o ON c.kind = 'direct' AND o.id = (SELECT y.user_id FROM chat_participants y "
      "WHERE y.chat_id = c.id AND y.user_id <> :viewer LIMIT 1) "
      " WHERE " +
      condition + " AND " + kViewerMayOpenChat + " ORDER BY c.id";
  auto q = db_.prepare(sql);
  q->bind(":viewer", viewerId);
  // The viewer is named in both starting tables and is bound outright; these four depend on the
  // caller's text, and a value passed for an unused name is ignored.
  bindIfUsed(*q, ":privileged", privileged ? 1 : 0);
  bindIfUsed(*q, ":enterprise", enterpriseId);
  bindIfUsed(*q, ":chat", chatId);
  bindIfUsed(*q, ":origin", originId);

  std::vector<ChatEntry> out;
  while (q->executeStep()) {
    ChatEntry entry;
    entry.chat = readChat(*q);
    // From here the fields follow the SELECT order: columns 13 to 17 are the viewer's own state
    // and the member count, and col stands at 18 when the newest message is reached.
    int col = kChatColumnCount;
    entry.isParticipant = q->getColumn(col++).getInt() != 0;
    entry.isFavorite = q->getColumn(col++).getInt() != 0;
    entry.isListed = q->getColumn(col++).getInt() != 0;
    entry.unreadMessages = q->getColumn(col++).getInt64();
    entry.membersCount = q->getColumn(col++).getInt64();
    // The id is NULL when the chat holds nothing but system messages or no messages at all.
    // Deleted messages are not filtered out by the subquery, so the newest one may be a deleted
    // one, carrying deletedAt.
    if (!q->getColumn(col).isNull()) {
      ChatMessage message;
      message.id = q->getColumn(col).getInt64();
      message.uuid = q->getColumn(col + 1).getString();
      message.chatId = entry.chat.id;
      message.text = q->getColumn(col + 2).getString();
      message.sentAt = q->getColumn(col + 3).getString();
      if (!q->getColumn(col + 4).isNull()) message.deletedAt = q->getColumn(col + 4).getString();
      // Stays empty when the message has no matching user, as with a webhook message stored
      // without an author.
      message.author = readPerson(*q, col + 5);
      entry.lastMessage = std::move(message);
    }
    // Steps over five message and five author columns, from 18 to 28, whether or not there was a
    // message. Inside the branch above it would leave col wrong for empty chats.
    col += 10;
    // Empty for channels and environment chats, because the join for o requires a direct chat, and
    // also for a direct chat with no second participant.
    entry.otherUser = readPerson(*q, col);
    // The email is a sixth column after the five that readPerson takes, so the origin columns that
    // follow start at col + 6.
    if (entry.otherUser) entry.otherUser->email = q->getColumn(col + 5).getString();
    if (!q->getColumn(col + 6).isNull()) entry.viewerOriginId = q->getColumn(col + 6).getInt64();
    if (!q->getColumn(col + 7).isNull()) entry.otherUserOriginId = q->getColumn(col + 7).getInt64();
    if (!q->getColumn(col + 8).isNull()) {
      // GROUP_CONCAT joins the distinct origins with commas, so "3,8" gives the ids 3 and 8. With
      // no guests it yields NULL, which the test above turns into an empty list.
      std::stringstream ids(q->getColumn(col + 8).getString());
      for (std::string id; std::getline(ids, id, ',');) entry.guestOriginIds.push_back(std::stoll(id));
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<ChatEntry> ChatRepository::entriesOf(std::int64_t viewerId, std::int64_t enterpriseId, bool privileged,
                                                 bool listedOnly) {
  // The sidebar's list starts from the viewer's own chats, which its index gives in chat order.
  if (listedOnly)
    return queryEntries(kFromOwnChats, "c.enterprise_id = :enterprise AND p.is_listed = 1", viewerId, enterpriseId, 0,
                        privileged);
  // Starting from all chats lets public channels the viewer has not joined appear too, with
  // isParticipant false and an unread count of 0.
  return queryEntries(kFromAllChats, "c.enterprise_id = :enterprise", viewerId, enterpriseId, 0, privileged);
}

// A chat that does not exist and one the viewer may not open both give nothing, so a caller cannot
// tell the two apart. The enterprise is passed as 0 because the condition looks only at the chat
// id.
std::optional<ChatEntry> ChatRepository::entryOf(std::int64_t chatId, std::int64_t viewerId, bool privileged) {
  auto entries = queryEntries(kFromAllChats, "c.id = :chat", viewerId, 0, chatId, privileged);
  if (entries.empty()) return std::nullopt;
  return std::move(entries.front());
}

std::vector<ChatEntry> ChatRepository::guestEntriesOf(std::int64_t viewerId, std::int64_t hostEnterpriseId,
                                                      std::int64_t originId, bool listedOnly) {
  // A participant row with a NULL origin never equals :origin, so chats the viewer belongs to
  // other than as a guest from that enterprise drop out. Environment chats are excluded by kind.
  std::string condition =
      "c.enterprise_id = :enterprise AND c.kind IN ('channel', 'direct') AND p.origin_enterprise_id = :origin";
  if (listedOnly) condition += " AND p.is_listed = 1";
  return queryEntries(kFromOwnChats, condition, viewerId, hostEnterpriseId, 0, false, originId);
}

std::vector<ChatParticipant> ChatRepository::participants(std::int64_t chatId) {
  // A guest shows in the colour they chose in their own enterprise.
  auto q = db_.prepare("SELECT u.id, u.name, u.profile_photo_path, " +
                       personColourSql("u", "COALESCE(p.origin_enterprise_id, c.enterprise_id)") +
                       ", u.status, u.email, p.role, p.origin_enterprise_id "
                       "FROM chat_participants p JOIN users u ON u.id = p.user_id JOIN chats c ON c.id = p.chat_id "
                       "WHERE p.chat_id = ? ORDER BY p.created_at, u.id");
  q->bind(1, chatId);
  std::vector<ChatParticipant> out;
  while (q->executeStep()) {
    ChatParticipant participant;
    // Dereferenced without a test because the inner join on users matched u.id, which therefore
    // cannot be NULL.
    participant.user = *readPerson(*q, 0);
    participant.user.email = q->getColumn(5).getString();
    const auto role = q->getColumn(6).getString();
    // Any stored word other than "owner" or "admin" is read as a plain member, so unknown data
    // never raises someone's rank.
    participant.role = role == "owner" ? ChatRole::Owner : role == "admin" ? ChatRole::Admin : ChatRole::Member;
    if (!q->getColumn(7).isNull()) participant.originEnterpriseId = q->getColumn(7).getInt64();
    out.push_back(std::move(participant));
  }
  return out;
}

std::vector<std::int64_t> ChatRepository::participantIds(std::int64_t chatId) {
  auto q = db_.prepare("SELECT user_id FROM chat_participants WHERE chat_id = ? ORDER BY user_id");
  q->bind(1, chatId);
  std::vector<std::int64_t> out;
  while (q->executeStep()) out.push_back(q->getColumn(0).getInt64());
  return out;
}

// The same people in the same order as participantIds, each with the enterprise they came from,
// which stays unset when the row has none.
std::vector<ChatSeat> ChatRepository::seats(std::int64_t chatId) {
  auto q = db_.prepare("SELECT user_id, origin_enterprise_id FROM chat_participants WHERE chat_id = ? ORDER BY user_id");
  q->bind(1, chatId);
  std::vector<ChatSeat> out;
  while (q->executeStep()) {
    ChatSeat seat{q->getColumn(0).getInt64(), std::nullopt};
    if (!q->getColumn(1).isNull()) seat.originEnterpriseId = q->getColumn(1).getInt64();
    out.push_back(seat);
  }
  return out;
}

// False means the user was already in the chat; the earlier row then keeps its role and origin, so
// this cannot be used to promote someone or change where they come from.
bool ChatRepository::addParticipant(std::int64_t chatId, std::int64_t userId, ChatRole role,
                                    std::optional<std::int64_t> origin) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO chat_participants (chat_id, user_id, role, origin_enterprise_id, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (chat_id, user_id) DO NOTHING");
  q->bind(1, chatId);
  q->bind(2, userId);
  q->bind(3, chatRoleName(role));
  // Calling bind with only an index stores NULL, which is how a participant without an outside
  // enterprise is marked.
  if (origin) q->bind(4, *origin); else q->bind(4);
  q->bind(5, now);
  q->bind(6, now);
  return q->exec() > 0;
}

// Pairs the user's rows with the others' rows in the same chats. The join on enterprise_users
// leaves out people who are not in the host enterprise, such as other guests. Two people who share
// three chats would give three equal rows, which DISTINCT reduces to one.
std::vector<ChatPerson> ChatRepository::coParticipants(std::int64_t hostEnterpriseId, std::int64_t userId) {
  auto q = db_.prepare(
      "SELECT DISTINCT u.id, u.name, u.profile_photo_path, " + personColourSql("u", "c.enterprise_id") + ", u.status, u.email "
      "FROM chat_participants mine JOIN chats c ON c.id = mine.chat_id AND c.enterprise_id = ?1 "
      "AND c.kind IN ('channel', 'direct') "
      "JOIN chat_participants other ON other.chat_id = c.id AND other.user_id <> mine.user_id "
      "JOIN enterprise_users m ON m.enterprise_id = c.enterprise_id AND m.user_id = other.user_id "
      "JOIN users u ON u.id = other.user_id WHERE mine.user_id = ?2 ORDER BY u.name, u.id");
  q->bind(1, hostEnterpriseId);
  q->bind(2, userId);
  std::vector<ChatPerson> out;
  while (q->executeStep()) {
    out.push_back(*readPerson(*q, 0));
    out.back().email = q->getColumn(5).getString();
  }
  return out;
}

// Only the existence of a common channel or direct chat matters, so the search stops at the first.
// The parameters are numbered because ?3 comes first in the text, and plain marks would bind in
// the wrong order.
bool ChatRepository::shareAChat(std::int64_t hostEnterpriseId, std::int64_t userA, std::int64_t userB) {
  auto q = db_.prepare(
      "SELECT 1 FROM chat_participants a JOIN chat_participants b ON b.chat_id = a.chat_id AND b.user_id = ?3 "
      "JOIN chats c ON c.id = a.chat_id AND c.enterprise_id = ?1 AND c.kind IN ('channel', 'direct') "
      "WHERE a.user_id = ?2 LIMIT 1");
  q->bind(1, hostEnterpriseId);
  q->bind(2, userA);
  q->bind(3, userB);
  return q->executeStep();
}

// Channels lose the guest's row, while direct chats keep it with its unread count cleared, so the
// other side still has someone to show. The chats are gathered before any write, since the query
// finds them through the very rows the channel step deletes. Chats the user joined under another
// origin are left alone, and the result tells the caller which chats were touched.
GuestRemoval ChatRepository::removeGuest(std::int64_t hostEnterpriseId, std::int64_t userId, std::int64_t originId) {
  GuestRemoval removal;
  {
    auto q = db_.prepare(std::string("SELECT ") + kChatColumns +
                         " FROM chat_participants p JOIN chats c ON c.id = p.chat_id AND c.enterprise_id = ? "
                         "WHERE p.user_id = ? AND p.origin_enterprise_id = ? ORDER BY c.id");
    q->bind(1, hostEnterpriseId);
    q->bind(2, userId);
    q->bind(3, originId);
    while (q->executeStep()) {
      auto chat = readChat(*q);
      (chat.kind == "direct" ? removal.directs : removal.channels).push_back(std::move(chat));
    }
  }
  // Covers both loops, so that leaving the channels and clearing the direct chats are committed
  // together.
  Transaction transaction(db_);
  for (const auto& chat : removal.channels) {
    auto q = db_.prepare("DELETE FROM chat_participants WHERE chat_id = ? AND user_id = ?");
    q->bind(1, chat.id);
    q->bind(2, userId);
    q->exec();
  }
  for (const auto& chat : removal.directs) {
    // Touches neither is_listed nor the origin, so guestEntriesOf can still find the direct chat
    // for this guest.
    auto q = db_.prepare("UPDATE chat_participants SET unread_messages = 0, updated_at = ? WHERE chat_id = ? AND user_id = ?");
    q->bind(1, nowTimestamp());
    q->bind(2, chat.id);
    q->bind(3, userId);
    q->exec();
  }
  transaction.commit();
  return removal;
}

namespace {

// The column name is pasted in because SQL cannot bind one, so callers must pass a literal. The
// flip 1 - x turns 0 into 1 and 1 into 0, and works only while the column holds one of those.
// RETURNING gives the new value from the same statement, leaving no gap for another request
// between change and read. Nothing comes back when the user is not a participant.
std::optional<bool> toggleFlag(Database& db, const char* column, std::int64_t chatId, std::int64_t userId) {
  auto q = db.prepare(std::string("UPDATE chat_participants SET ") + column + " = 1 - " + column +
                                    ", updated_at = ? WHERE chat_id = ? AND user_id = ? RETURNING " + column);
  q->bind(1, nowTimestamp());
  q->bind(2, chatId);
  q->bind(3, userId);
  if (!q->executeStep()) return std::nullopt;
  return q->getColumn(0).getInt() != 0;
}

}  // namespace

std::optional<bool> ChatRepository::toggleFavorite(std::int64_t chatId, std::int64_t userId) {
  return toggleFlag(db_, "is_favorite", chatId, userId);
}

std::optional<bool> ChatRepository::toggleListed(std::int64_t chatId, std::int64_t userId) {
  return toggleFlag(db_, "is_listed", chatId, userId);
}

// Sets a known state, so repeating it is harmless, unlike toggleListed. For a user without a
// participant row it changes nothing and does not say so.
void ChatRepository::setListed(std::int64_t chatId, std::int64_t userId, bool listed) {
  auto q = db_.prepare("UPDATE chat_participants SET is_listed = ?, updated_at = ? WHERE chat_id = ? AND user_id = ?");
  q->bind(1, listed ? 1 : 0);
  q->bind(2, nowTimestamp());
  q->bind(3, chatId);
  q->bind(4, userId);
  q->exec();
}

namespace {

// The new chat's id, or nothing when a chat with the same direct pair or environment exists
// already (another request made it first).
std::optional<std::int64_t> insertChat(Database& db, std::int64_t enterpriseId, const std::string& kind,
                                       const std::string& name, const std::optional<std::string>& description,
                                       const std::string& visibility, const std::string& color,
                                       const std::string& photo, std::optional<std::int64_t> environmentId,
                                       const std::optional<std::string>& key, std::optional<std::int64_t> createdBy) {
  const auto now = nowTimestamp();
  // ON CONFLICT names no target, so a clash on any unique key is skipped quietly rather than
  // thrown, and the caller learns only that no row was made.
  auto q = db.prepare("INSERT INTO chats (uuid, enterprise_id, kind, name, description, visibility, color, photo, "
                      "environment_id, direct_key, created_by, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
  q->bind(1, security::randomUuidV4());
  q->bind(2, enterpriseId);
  q->bind(3, kind);
  q->bind(4, name);
  if (description) q->bind(5, *description); else q->bind(5);
  q->bind(6, visibility);
  q->bind(7, color);
  q->bind(8, photo);
  if (environmentId) q->bind(9, *environmentId); else q->bind(9);
  if (key) q->bind(10, *key); else q->bind(10);
  if (createdBy) q->bind(11, *createdBy); else q->bind(11);
  q->bind(12, now);
  q->bind(13, now);
  // Checked before asking for the row id: after a skipped insert, SQLite would still report the id
  // of an earlier successful one on this connection, and participants would be added to the wrong
  // chat.
  if (q->exec() == 0) return std::nullopt;
  return db.sql().getLastInsertRowid();
}

}  // namespace

// The chat and its owner's row are committed together, so other connections do not see a channel
// without an owner.
Chat ChatRepository::createChannel(const NewChannel& channel) {
  Transaction transaction(db_);
  const auto id = insertChat(db_, channel.enterpriseId, "channel", channel.name, channel.description,
                             channel.visibility, channel.color, "", std::nullopt, std::nullopt, channel.ownerId);
  // A channel has neither a direct key nor an environment, so there is no existing chat to fall
  // back on as the other kinds have, and a skipped insert is an error.
  if (!id) throw std::runtime_error("the channel could not be stored");
  addParticipant(*id, channel.ownerId, ChatRole::Owner);
  transaction.commit();
  return *findById(*id);
}

std::optional<Chat> ChatRepository::findDirect(std::int64_t enterpriseId, std::int64_t userA, std::int64_t userB) {
  auto q = db_.prepare("SELECT id FROM chats WHERE enterprise_id = ? AND direct_key = ?");
  q->bind(1, enterpriseId);
  q->bind(2, directKey(userA, userB));
  if (!q->executeStep()) return std::nullopt;
  return findById(q->getColumn(0).getInt64());
}

// The flag in the result is true only for the request that made the chat. When the chat exists
// already, originA and originB are not used and its participants stay as they are.
DirectChat ChatRepository::findOrCreateDirect(std::int64_t enterpriseId, std::int64_t userA, std::int64_t userB,
                                              std::optional<std::int64_t> originA, std::optional<std::int64_t> originB) {
  const auto key = directKey(userA, userB);
  auto find = [&] { return findDirect(enterpriseId, userA, userB); };
  // The usual case ends here, before a transaction is opened or anything is written.
  if (auto existing = find()) return {*existing, false};
  // The unique (enterprise, pair) key turns a racing second insert into nothing; that
  // request then finds the first one's chat.
  Transaction transaction(db_);
  const auto id = insertChat(db_, enterpriseId, "direct", "", std::nullopt, "private", "", "", std::nullopt, key,
                             userA);
  if (!id) {
    transaction.commit();
    return {*find(), false};
  }
  // Added inside the transaction that made the chat, so that a request finding it by its key also
  // finds both people in it. If userA and userB are the same, the second call meets the first row
  // and adds nothing.
  addParticipant(*id, userA, ChatRole::Member, originA);
  addParticipant(*id, userB, ChatRole::Member, originB);
  transaction.commit();
  return {*findById(*id), true};
}

// No participants are added, because opening such a chat depends on reading its environment and
// not on membership. Name, colour and photo are copied only at creation; a chat found here keeps
// what it has. A single insert needs no transaction around it.
Chat ChatRepository::findOrCreateEnvironmentChat(const ChatEnvironment& environment) {
  if (auto existing = findByEnvironment(environment.environmentId)) return *existing;
  const auto id = insertChat(db_, environment.enterpriseId, "environment", environment.name, std::nullopt, "private",
                             environment.color, environment.photo, environment.environmentId, std::nullopt, std::nullopt);
  // An empty id means another request stored the chat between the look-up and the insert, so that
  // one is read back instead.
  return id ? *findById(*id) : *findByEnvironment(environment.environmentId);
}

// Nothing is returned for someone without a participant row, which includes people who can open a
// public channel or environment chat without having joined it.
std::optional<ChatRole> ChatRepository::roleOf(std::int64_t chatId, std::int64_t userId) {
  auto q = db_.prepare("SELECT role FROM chat_participants WHERE chat_id = ? AND user_id = ?");
  q->bind(1, chatId);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  const auto role = q->getColumn(0).getString();
  return role == "owner" ? ChatRole::Owner : role == "admin" ? ChatRole::Admin : ChatRole::Member;
}

}  // namespace zibo::store
