/*
 * Builds and runs the two full-text queries over chat messages: one returns a page of matching
 * messages with the overall total, the other groups the matches by chat. Both chain the same
 * common table expressions: the chats the viewer may open, then the raw index matches, then the
 * matches left after both filters. The SQL fragments refer to each other by CTE name and alias, so
 * a renamed one has to change in every fragment that uses it.
 */
#include "store/ChatSearchRepository.h"

#include "store/PersonColour.h"

namespace zibo::store {

namespace {

// The chats searched: those of the enterprise the viewer may open, or the one asked for.
std::string readableChats() {
  // Zero for :chat means the whole enterprise, and a given chat must still belong to that
  // enterprise. The left join keeps chats the viewer takes no part in, so that kViewerMayOpenChat,
  // which expects the aliases c and p, can decide about them.
  return std::string(
             "WITH readable(id) AS (SELECT c.id FROM chats c LEFT JOIN chat_participants p ON p.chat_id = c.id "
             "AND p.user_id = :viewer WHERE c.enterprise_id = :enterprise AND (:chat = 0 OR c.id = :chat) AND ") +
         kViewerMayOpenChat + ") ";
}

// The index is read on its own (materialised), so that its ranking function runs where the
// full-text engine allows it; the matches are then narrowed to readable, live, non-system messages.
constexpr const char* kMatches =
    ", found AS MATERIALIZED (SELECT rowid AS id, bm25(chat_messages_fts) AS score FROM chat_messages_fts "
    "WHERE chat_messages_fts MATCH :match) ";
// Ends inside the WHERE clause, so a caller can close the subquery or append GROUP BY directly.
constexpr const char* kFromMatches =
    "FROM found JOIN chat_messages m ON m.id = found.id "
    "WHERE m.chat_id IN readable AND m.deleted_at IS NULL AND m.kind <> 'system' ";

// Fills the parameters both queries share; each statement must contain all five names, since
// binding an unknown one throws.
void bindScope(SQLite::Statement& q, const SearchScope& scope, const std::string& match) {
  q.bind(":viewer", scope.viewerId);
  q.bind(":enterprise", scope.enterpriseId);
  q.bind(":chat", scope.chatId.value_or(0));
  q.bind(":privileged", scope.privileged ? 1 : 0);
  q.bind(":match", match);
}

}  // namespace

// bm25 gives better matches lower scores, hence the ascending order; on equal scores the higher id
// comes first. The outer ORDER BY repeats this because the joins do not guarantee to keep the
// order of the page.
MessageHits ChatSearchRepository::messages(const SearchScope& scope, const std::string& match, std::int64_t limit,
                                           std::int64_t offset) {
  // One pass over the index gives the page and the total; a page past the end still gets one
  // row, with the total and no message.
  auto q = db_.prepare(readableChats() + kMatches +
                          ", hits AS MATERIALIZED (SELECT m.id AS id, found.score AS score " + kFromMatches + ") "
                          ", page AS (SELECT id, score FROM hits ORDER BY score, id DESC LIMIT :limit OFFSET :offset) "
                          "SELECT m.id, m.uuid, m.chat_id, m.text, m.sent_at, m.kind, u.id, u.name, u.profile_photo_path, " +
                          personColourSql("u", "mc.enterprise_id") +
                          ", u.status, (SELECT COUNT(*) FROM hits) FROM (SELECT 1) LEFT JOIN page ON 1 "
                          "LEFT JOIN chat_messages m ON m.id = page.id LEFT JOIN chats mc ON mc.id = m.chat_id "
                          "LEFT JOIN users u ON u.id = m.user_id ORDER BY page.score, page.id DESC");
  bindScope(*q, scope, match);
  q->bind(":limit", limit);
  q->bind(":offset", offset);
  MessageHits out;
  while (q->executeStep()) {
    out.total = q->getColumn(11).getInt64();
    // With 3 hits, limit 2 and offset 4 the page is empty, yet the single row carries total 3 and
    // a null message id.
    if (q->getColumn(0).isNull()) continue;
    MessageHit hit;
    auto& message = hit.message;
    message.id = q->getColumn(0).getInt64();
    message.uuid = q->getColumn(1).getString();
    message.chatId = q->getColumn(2).getInt64();
    message.text = q->getColumn(3).getString();
    message.sentAt = q->getColumn(4).getString();
    hit.kind = q->getColumn(5).getString();
    // The user is left-joined, so a message without a matching user row is still returned, with no
    // author.
    if (!q->getColumn(6).isNull()) {
      ChatPerson author;
      author.id = q->getColumn(6).getInt64();
      author.name = q->getColumn(7).getString();
      author.profilePhotoPath = q->getColumn(8).getString();
      author.color = q->getColumn(9).getString();
      author.status = q->getColumn(10).getString();
      message.author = std::move(author);
    }
    out.messages.push_back(std::move(hit));
  }
  return out;
}

// MIN(found.score) is a chat's best match because lower is better. There is no limit here, and a
// direct chat without another participant gets an empty name.
std::vector<ChatHits> ChatSearchRepository::chats(const SearchScope& scope, const std::string& match) {
  auto q = db_.prepare(readableChats() + kMatches +
                          ", hits AS (SELECT m.chat_id AS chat_id, COUNT(*) AS n, MIN(found.score) AS best " +
                          kFromMatches +
                          "GROUP BY m.chat_id) "
                          "SELECT c.id, c.kind, CASE WHEN c.kind = 'direct' THEN COALESCE((SELECT u.name FROM "
                          "chat_participants y JOIN users u ON u.id = y.user_id WHERE y.chat_id = c.id "
                          "AND y.user_id <> :viewer LIMIT 1), '') ELSE c.name END, h.n "
                          "FROM hits h JOIN chats c ON c.id = h.chat_id ORDER BY h.best, c.id");
  bindScope(*q, scope, match);
  std::vector<ChatHits> out;
  while (q->executeStep())
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getString(), q->getColumn(2).getString(),
                   q->getColumn(3).getInt64()});
  return out;
}

}  // namespace zibo::store
