/*
 * Stores chat messages with their files and reactions, and keeps each participant's unread count
 * and read mark. Whole messages are read along one path: messageSelect() supplies the columns,
 * readMessage() picks them by position, and attachDetails() adds files and reactions in bulk.
 * add() raises the counts as messages arrive, whereas markRead() counts afresh from the messages
 * themselves. Writes that take several statements run in a transaction, and results are read back
 * after the commit.
 */
#include "store/ChatMessageRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/PersonColour.h"
#include "store/Transaction.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace zibo::store {

// Expects eight columns in a row from `first`: id, uuid, role, path, name, MIME type, size and
// duration. attachDetails passes 1, as its column 0 holds the message id. A NULL duration leaves
// the field unset, which differs from zero seconds.
MessageFile readMessageFile(SQLite::Statement& q, int first) {
  MessageFile file;
  file.id = q.getColumn(first).getInt64();
  file.uuid = q.getColumn(first + 1).getString();
  file.role = q.getColumn(first + 2).getString();
  file.path = q.getColumn(first + 3).getString();
  file.name = q.getColumn(first + 4).getString();
  file.mimeType = q.getColumn(first + 5).getString();
  file.size = q.getColumn(first + 6).getInt64();
  if (!q.getColumn(first + 7).isNull()) file.durationSeconds = q.getColumn(first + 7).getInt64();
  return file;
}

namespace {

// The message, its author and the message it answers, with the author of that one; authors in
// the colours the chat's enterprise shows them in.
const std::string& messageSelect() {
  // Built once and reused; callers append their own WHERE. readMessage depends on this order: 0 to
  // 11 are the message, 12 to 17 its author, 18 to 20 the answered message, 21 to 25 that one's
  // author. A new column in the middle shifts all later numbers. The LEFT JOINs keep messages that
  // have no author or answer nothing.
  static const std::string select =
      "SELECT m.id, m.uuid, m.chat_id, m.text, m.sent_at, m.deleted_at, m.edited_at, m.kind, m.nonce, m.system, "
      "m.webhook, m.forwarded, "
      "u.id, u.name, u.profile_photo_path, " + personColourSql("u", "mc.enterprise_id") + ", u.status, u.email, "
      "p.id, p.text, p.deleted_at, pu.id, pu.name, pu.profile_photo_path, " + personColourSql("pu", "mc.enterprise_id") +
      ", pu.status "
      "FROM chat_messages m JOIN chats mc ON mc.id = m.chat_id LEFT JOIN users u ON u.id = m.user_id "
      "LEFT JOIN chat_messages p ON p.id = m.parent_id LEFT JOIN users pu ON pu.id = p.user_id ";
  return select;
}

// Keeps NULL apart from an empty text, which matters for deleted_at and edited_at, where being set
// at all is the information.
std::optional<std::string> optionalText(SQLite::Statement& q, int column) {
  if (q.getColumn(column).isNull()) return std::nullopt;
  return q.getColumn(column).getString();
}

// Stored JSON columns were written by this service; a damaged one reads as absent.
nlohmann::json jsonColumn(SQLite::Statement& q, int column) {
  if (q.getColumn(column).isNull()) return nullptr;
  // The last argument turns exceptions off: damaged text yields a discarded value, so one bad row
  // does not fail the reading of a whole page.
  return nlohmann::json::parse(q.getColumn(column).getString(), nullptr, false);
}

// A NULL id means that the join found nobody. The e-mail is read on request only, because the
// answered message's author is selected without one: 21 + 5 would be column 26, past the end of
// the row.
std::optional<ChatPerson> personAt(SQLite::Statement& q, int first, bool withEmail) {
  if (q.getColumn(first).isNull()) return std::nullopt;
  ChatPerson person;
  person.id = q.getColumn(first).getInt64();
  person.name = q.getColumn(first + 1).getString();
  person.profilePhotoPath = q.getColumn(first + 2).getString();
  person.color = q.getColumn(first + 3).getString();
  person.status = q.getColumn(first + 4).getString();
  if (withEmail) person.email = q.getColumn(first + 5).getString();
  return person;
}

StoredMessage readMessage(SQLite::Statement& q) {
  StoredMessage m;
  m.base.id = q.getColumn(0).getInt64();
  m.base.uuid = q.getColumn(1).getString();
  m.base.chatId = q.getColumn(2).getInt64();
  m.base.text = q.getColumn(3).getString();
  m.base.sentAt = q.getColumn(4).getString();
  m.base.deletedAt = optionalText(q, 5);
  m.editedAt = optionalText(q, 6);
  m.kind = q.getColumn(7).getString();
  m.nonce = optionalText(q, 8);
  m.system = jsonColumn(q, 9);
  m.webhook = jsonColumn(q, 10);
  // is_object() covers a NULL column, damaged text and JSON of another shape in one test; in each
  // case the message simply is not a forwarded one.
  if (auto forwarded = jsonColumn(q, 11); forwarded.is_object()) {
    ForwardedCopy copy;
    copy.chatName = forwarded.value("chat_name", "");
    // The type is checked because forwardedJson writes an explicit null when the author is
    // unknown, and value() with a numeric default would throw on that.
    if (auto id = forwarded.find("author_id"); id != forwarded.end() && id->is_number_integer())
      copy.authorId = id->get<std::int64_t>();
    copy.authorName = forwarded.value("author_name", "");
    copy.text = forwarded.value("text", "");
    m.forwarded = std::move(copy);
  }
  m.base.author = personAt(q, 12, true);
  if (!q.getColumn(18).isNull()) {
    RepliedMessage parent;
    parent.id = q.getColumn(18).getInt64();
    parent.deletedAt = optionalText(q, 20);
    // The text of a deleted message is not copied into its replies; deletedAt tells the reader why
    // it is empty.
    if (!parent.deletedAt) parent.text = q.getColumn(19).getString();
    parent.author = personAt(q, 21, false);
    m.parent = std::move(parent);
  }
  return m;
}

// Writes the keys readMessage looks for, so the two must change together. add() calls it only for
// forwarded messages and stores NULL for others.
std::string forwardedJson(const std::optional<ForwardedCopy>& copy) {
  if (!copy) return {};
  nlohmann::json out = {{"chat_name", copy->chatName}, {"author_name", copy->authorName}, {"text", copy->text}};
  out["author_id"] = copy->authorId ? nlohmann::json(*copy->authorId) : nlohmann::json(nullptr);
  return out.dump();
}

// A JSON null becomes SQL NULL rather than the text "null", so the column can be tested with IS
// NULL.
void bindJsonOrNull(SQLite::Statement& q, int index, const nlohmann::json& value) {
  if (value.is_null()) q.bind(index);
  else q.bind(index, value.dump());
}

}  // namespace

std::optional<StoredMessage> ChatMessageRepository::find(std::int64_t messageId) {
  auto q = db_.prepare(messageSelect() + "WHERE m.id = ?");
  q->bind(1, messageId);
  if (!q->executeStep()) return std::nullopt;
  // attachDetails works on a vector, so the single message travels in a vector of one.
  std::vector<StoredMessage> one{readMessage(*q)};
  attachDetails(one);
  return std::move(one.front());
}

// A nonce counts within one chat and author: the same text from another person or in another chat
// finds nothing.
std::optional<StoredMessage> ChatMessageRepository::findByNonce(std::int64_t chatId, std::int64_t authorId,
                                                                const std::string& nonce) {
  auto q = db_.prepare("SELECT id FROM chat_messages WHERE chat_id = ? AND user_id = ? AND nonce = ?");
  q->bind(1, chatId);
  q->bind(2, authorId);
  q->bind(3, nonce);
  if (!q->executeStep()) return std::nullopt;
  return find(q->getColumn(0).getInt64());
}

// Stores a message with its files and updates the participants' counters as one unit. The flag
// returned with the message is false when a nonce showed that it was already stored; then nothing
// is written, and neither files nor counters are touched again.
AddedMessage ChatMessageRepository::add(const NewMessage& message) {
  // Answers the ordinary repeat before opening a transaction. Two sends at once can both pass this
  // point, which the conflict handling below takes care of.
  if (message.nonce && message.authorId)
    if (auto earlier = findByNonce(message.chatId, *message.authorId, *message.nonce)) return {std::move(*earlier), false};

  // Taken once, so that the message, its files and the participants' rows carry the same time.
  const auto now = nowTimestamp();
  Transaction transaction(db_);
  auto insert = db_.prepare("INSERT INTO chat_messages (uuid, chat_id, user_id, text, sent_at, created_at, updated_at, kind, parent_id, "
      "nonce, system, webhook, forwarded, mentions) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT DO NOTHING");
  insert->bind(1, security::randomUuidV4());
  insert->bind(2, message.chatId);
  if (message.authorId) insert->bind(3, *message.authorId); else insert->bind(3);
  insert->bind(4, message.text);
  // A caller may backdate a message, as the demo history does; created_at and updated_at still
  // record the real time of storing.
  insert->bind(5, message.sentAt.value_or(now));
  insert->bind(6, now);
  insert->bind(7, now);
  insert->bind(8, message.kind);
  if (message.parentId) insert->bind(9, *message.parentId); else insert->bind(9);
  if (message.nonce) insert->bind(10, *message.nonce); else insert->bind(10);
  bindJsonOrNull(*insert, 11, message.system);
  bindJsonOrNull(*insert, 12, message.webhook);
  if (message.forwarded) insert->bind(13, forwardedJson(message.forwarded)); else insert->bind(13);
  bindJsonOrNull(*insert, 14, message.mentions);
  // ON CONFLICT DO NOTHING turns a clash into zero changed rows instead of an exception. Without
  // both a nonce and an author, the clash cannot be a repeated send, so it is reported as a
  // failure.
  if (insert->exec() == 0) {
    if (!message.nonce || !message.authorId) throw std::runtime_error("the message could not be stored");
    // A send with the same nonce got in first (the unique index said so): answer with its message.
    transaction.commit();
    return {*findByNonce(message.chatId, *message.authorId, *message.nonce), false};
  }
  // Must be read before the next insert, as each file row below replaces the connection's last row
  // id.
  const auto id = db_.sql().getLastInsertRowid();

  // Records the order in which the files were given; attachDetails sorts by it when reading.
  int position = 0;
  for (const auto& file : message.files) {
    auto q = db_.prepare("INSERT INTO chat_message_files (uuid, message_id, chat_id, role, position, path, name, "
                        "mime_type, size, duration, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q->bind(1, security::randomUuidV4());
    q->bind(2, id);
    q->bind(3, message.chatId);
    q->bind(4, file.role);
    q->bind(5, position++);
    q->bind(6, file.path);
    q->bind(7, file.name);
    q->bind(8, file.mimeType);
    q->bind(9, file.size);
    if (file.durationSeconds) q->bind(10, *file.durationSeconds); else q->bind(10);
    q->bind(11, now);
    q->exec();
  }

  // A new message brings a hidden chat back to its participants' sidebars.
  auto unread = db_.prepare("UPDATE chat_participants SET unread_messages = unread_messages + 1, is_listed = 1, "
                           "updated_at = ? WHERE chat_id = ? AND user_id IS NOT ?");
  // IS NOT also works with NULL: a message without an author raises everyone's count, where `<>`
  // would compare with NULL and match no row. With an author, that person's row is left out.
  unread->bind(1, now);
  unread->bind(2, message.chatId);
  if (message.authorId) unread->bind(3, *message.authorId); else unread->bind(3);
  unread->exec();
  if (message.authorId) {
    // What one writes, one has read.
    auto read = db_.prepare("UPDATE chat_participants SET unread_messages = 0, last_read_message_id = ?, "
                           "updated_at = ? WHERE chat_id = ? AND user_id = ?");
    // Moves the author's read mark to the new message and clears the whole count: an author with
    // three unread messages has none after writing.
    read->bind(1, id);
    read->bind(2, now);
    read->bind(3, message.chatId);
    read->bind(4, *message.authorId);
    read->exec();
  }
  transaction.commit();
  // Read back in full, so the caller gets the same form as from find() or page(), with author
  // colours, answered message and files.
  return {*find(id), true};
}

// Returns up to perPage messages, oldest first. With beforeId it gives those just before that
// message, which stays stable while new ones arrive; without it, pages are numbered from 1, the
// newest.
MessagePage ChatMessageRepository::page(std::int64_t chatId, std::optional<std::int64_t> beforeId, std::int64_t page,
                                        std::int64_t perPage) {
  // One row more than asked tells whether an older page exists, without counting the history.
  std::string sql = messageSelect() + "WHERE m.chat_id = ?" + (beforeId ? " AND m.id < ?" : "") +
                    " ORDER BY m.id DESC LIMIT ? OFFSET ?";
  auto q = db_.prepare(sql);
  int index = 1;
  q->bind(index++, chatId);
  if (beforeId) q->bind(index++, *beforeId);
  q->bind(index++, perPage + 1);
  // Page 3 with 50 per page skips 100 rows; page 0 or below counts as page 1. With beforeId the id
  // already sets the starting point, so nothing is skipped and `page` is ignored.
  q->bind(index, beforeId ? std::int64_t{0} : (std::max<std::int64_t>(page, 1) - 1) * perPage);
  MessagePage out;
  while (q->executeStep()) {
    // Reached only on the extra row: with 50 per page, the 51st sets the flag and is not kept.
    if (static_cast<std::int64_t>(out.messages.size()) == perPage) {
      out.hasOlder = true;
      break;
    }
    out.messages.push_back(readMessage(*q));
  }
  // The query runs newest first so that LIMIT keeps the latest rows; reversing 9, 8, 7 to 7, 8, 9
  // restores reading order.
  std::reverse(out.messages.begin(), out.messages.end());
  attachDetails(out.messages);
  return out;
}

// Fills in files and reactions with two queries, however many messages there are. It appends to
// the lists, so it must run once per freshly read message.
void ChatMessageRepository::attachDetails(std::vector<StoredMessage>& messages) {
  if (messages.empty()) return;
  // Holds pointers into the vector, which therefore must not grow or be reordered before this
  // method ends.
  std::map<std::int64_t, StoredMessage*> byId;
  std::int64_t low = messages.front().base.id, high = low;
  for (auto& m : messages) {
    byId[m.base.id] = &m;
    low = std::min(low, m.base.id);
    high = std::max(high, m.base.id);
  }
  // A page is a run of one chat's ids, so one range lookup per table serves it.
  auto files = db_.prepare("SELECT message_id, id, uuid, role, path, name, mime_type, size, duration "
                          "FROM chat_message_files WHERE message_id BETWEEN ? AND ? ORDER BY message_id, position");
  files->bind(1, low);
  files->bind(2, high);
  while (files->executeStep()) {
    auto it = byId.find(files->getColumn(0).getInt64());
    // Ids are shared by all chats, so the range can include foreign rows: with messages 10 and 13
    // loaded, files of message 11 from another chat turn up here and are skipped.
    if (it == byId.end()) continue;
    it->second->files.push_back(readMessageFile(*files, 1));
  }
  // Reactions come in the order they were given; rowid decides between those with the same
  // timestamp.
  auto reactions = db_.prepare("SELECT r.message_id, r.emoji, r.user_id, u.name FROM chat_message_reactions r "
                              "JOIN users u ON u.id = r.user_id WHERE r.message_id BETWEEN ? AND ? "
                              "ORDER BY r.message_id, r.created_at, r.rowid");
  reactions->bind(1, low);
  reactions->bind(2, high);
  while (reactions->executeStep()) {
    auto it = byId.find(reactions->getColumn(0).getInt64());
    if (it == byId.end()) continue;
    it->second->reactions.push_back(
        {reactions->getColumn(1).getString(), reactions->getColumn(2).getInt64(), reactions->getColumn(3).getString()});
  }
}

// A deleted message cannot be edited. The result is false both for that and for an unknown id, and
// edited_at then stays as it was.
bool ChatMessageRepository::editText(std::int64_t messageId, const std::string& text) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("UPDATE chat_messages SET text = ?, edited_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL");
  q->bind(1, text);
  q->bind(2, now);
  q->bind(3, now);
  q->bind(4, messageId);
  return q->exec() > 0;
}

// Marks the row instead of removing it, so replies can still refer to it. A second call changes
// nothing, keeps the first deletion time and returns false.
bool ChatMessageRepository::markDeleted(std::int64_t messageId) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("UPDATE chat_messages SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL");
  q->bind(1, now);
  q->bind(2, now);
  q->bind(3, messageId);
  return q->exec() > 0;
}

// Tries to delete first and inserts only if nothing was there, so the first call with an emoji
// adds it and the second takes it away. The transaction keeps the two steps together. Returns all
// of the message's reactions afterwards, or an empty list if the message does not exist.
std::vector<MessageReaction> ChatMessageRepository::toggleReaction(std::int64_t messageId, std::int64_t userId,
                                                                   const std::string& emoji) {
  Transaction transaction(db_);
  auto remove = db_.prepare("DELETE FROM chat_message_reactions WHERE message_id = ? AND emoji = ? AND user_id = ?");
  remove->bind(1, messageId);
  remove->bind(2, emoji);
  remove->bind(3, userId);
  if (remove->exec() == 0) {
    auto add = db_.prepare("INSERT INTO chat_message_reactions (message_id, emoji, user_id, created_at) VALUES (?, ?, ?, ?)");
    add->bind(1, messageId);
    add->bind(2, emoji);
    add->bind(3, userId);
    add->bind(4, nowTimestamp());
    add->exec();
  }
  transaction.commit();
  auto message = find(messageId);
  return message ? message->reactions : std::vector<MessageReaction>{};
}

// Moves the user's read mark forward and returns how many messages are still unread, or 0 when the
// user takes no part in the chat.
std::int64_t ChatMessageRepository::markRead(std::int64_t chatId, std::int64_t userId, std::int64_t messageId) {
  Transaction transaction(db_);
  // MAX keeps the mark from moving back: with the mark at 40, a late call for message 35 leaves it
  // at 40. COALESCE treats a participant who has read nothing as being at 0.
  auto mark = db_.prepare("UPDATE chat_participants SET last_read_message_id = MAX(COALESCE(last_read_message_id, 0), ?), "
                         "updated_at = ? WHERE chat_id = ? AND user_id = ?");
  mark->bind(1, messageId);
  mark->bind(2, nowTimestamp());
  mark->bind(3, chatId);
  mark->bind(4, userId);
  mark->exec();
  // Others' messages after the mark are what remains unread.
  auto recount = db_.prepare("UPDATE chat_participants SET unread_messages = (SELECT COUNT(*) FROM chat_messages m "
                            "WHERE m.chat_id = chat_participants.chat_id "
                            "AND m.id > COALESCE(chat_participants.last_read_message_id, 0) "
                            "AND m.user_id IS NOT chat_participants.user_id) "
                            "WHERE chat_id = ? AND user_id = ? RETURNING unread_messages");
  // Must follow the update above, because the count starts from the stored mark. With the mark at
  // 40, an own message 41, a colleague's 42 and an authorless 43, the result is 2.
  recount->bind(1, chatId);
  recount->bind(2, userId);
  std::int64_t unread = 0;
  if (recount->executeStep()) unread = recount->getColumn(0).getInt64();
  // Only one step was taken, so the RETURNING statement is still open; SQLite refuses to commit
  // while a write statement is unfinished.
  recount->reset();
  transaction.commit();
  return unread;
}

// Reads the stored counters without recounting. The origin is set for guests from a connected
// enterprise and left empty for the chat's own people.
std::vector<ParticipantUnread> ChatMessageRepository::unreadCounts(std::int64_t chatId) {
  auto q = db_.prepare("SELECT user_id, unread_messages, origin_enterprise_id FROM chat_participants WHERE chat_id = ?");
  q->bind(1, chatId);
  std::vector<ParticipantUnread> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getInt64(), std::nullopt});
    if (!q->getColumn(2).isNull()) out.back().originEnterpriseId = q->getColumn(2).getInt64();
  }
  return out;
}

// Each counter belongs to one enterprise: a guest sent by enterprise 7 into a chat of enterprise 3
// has it counted under 7, not 3. Chats hidden from the sidebar are left out.
std::int64_t ChatMessageRepository::totalUnread(std::int64_t enterpriseId, std::int64_t userId) {
  // A guest's counters are zeroed when their enterprise stops sharing them.
  auto q = db_.prepare("SELECT COALESCE(SUM(p.unread_messages), 0) FROM chat_participants p JOIN chats c ON c.id = p.chat_id "
                      "WHERE p.user_id = ?1 AND p.is_listed = 1 AND "
                      "(p.origin_enterprise_id = ?2 OR (p.origin_enterprise_id IS NULL AND c.enterprise_id = ?2))");
  q->bind(1, userId);
  q->bind(2, enterpriseId);
  // An aggregate without GROUP BY always yields one row, and COALESCE turns the sum over no rows
  // into 0, so the result needs no check.
  q->executeStep();
  return q->getColumn(0).getInt64();
}

// Lists a chat's shared files, newest first, with the total number of matches for paging. Files of
// deleted messages are left out. A `kind` other than the five handled below applies no filter.
ChatFilePage ChatMessageRepository::files(std::int64_t chatId, const std::string& search, const std::string& kind,
                                          std::int64_t offset, std::int64_t limit) {
  std::string condition =
      "f.chat_id = :chat AND f.role IN ('media', 'audio') AND m.deleted_at IS NULL";
  // instr looks for the text literally, so % and _ in a search are ordinary characters. lower()
  // folds ASCII letters only.
  if (!search.empty()) condition += " AND instr(lower(f.name), lower(:search)) > 0";
  // The kind itself is bound as :major, so "image" gives the pattern 'image/%'.
  if (kind == "image" || kind == "video" || kind == "audio") condition += " AND f.mime_type LIKE :major || '/%'";
  else if (kind == "media") condition += " AND (f.mime_type LIKE 'image/%' OR f.mime_type LIKE 'video/%')";
  else if (kind == "file")
    condition += " AND f.mime_type NOT LIKE 'image/%' AND f.mime_type NOT LIKE 'video/%' AND f.mime_type NOT LIKE 'audio/%'";
  // Shared by the count and the listing, so the total always refers to the same filter as the
  // rows.
  const std::string from = " FROM chat_message_files f JOIN chat_messages m ON m.id = f.message_id "
                           "LEFT JOIN users u ON u.id = m.user_id WHERE " + condition;
  // Binds only the parameters the built condition contains, since binding an unknown name would
  // throw. getIndex returns 0 when :major is absent.
  auto bindAll = [&](SQLite::Statement& q) {
    q.bind(":chat", chatId);
    if (!search.empty()) q.bind(":search", search);
    if (q.getIndex(":major") != 0) q.bind(":major", kind);
  };

  ChatFilePage out;
  auto count = db_.prepare("SELECT COUNT(*)" + from);
  bindAll(*count);
  count->executeStep();
  // Taken without limit and offset, so it stays the same from page to page.
  out.total = count->getColumn(0).getInt64();

  auto q = db_.prepare("SELECT f.id, f.uuid, f.role, f.path, f.name, f.mime_type, f.size, f.duration, m.id, "
                      "COALESCE(u.name, ''), m.sent_at" + from + " ORDER BY f.id DESC LIMIT :limit OFFSET :offset");
  bindAll(*q);
  q->bind(":limit", limit);
  q->bind(":offset", offset);
  while (q->executeStep()) {
    ChatFileEntry entry;
    // The positions follow the SELECT above: 0 to 7 describe the file, 8 to 10 its message. The
    // sender's name is empty for a message without an author.
    entry.file.id = q->getColumn(0).getInt64();
    entry.file.uuid = q->getColumn(1).getString();
    entry.file.role = q->getColumn(2).getString();
    entry.file.path = q->getColumn(3).getString();
    entry.file.name = q->getColumn(4).getString();
    entry.file.mimeType = q->getColumn(5).getString();
    entry.file.size = q->getColumn(6).getInt64();
    if (!q->getColumn(7).isNull()) entry.file.durationSeconds = q->getColumn(7).getInt64();
    entry.messageId = q->getColumn(8).getInt64();
    entry.senderName = q->getColumn(9).getString();
    entry.sentAt = q->getColumn(10).getString();
    out.files.push_back(std::move(entry));
  }
  return out;
}

}  // namespace zibo::store
