/*
 * Opens the SQLite database and brings its schema up to date from a numbered list of SQL scripts.
 * The constructor configures the connection first and then migrates, so a finished object has the
 * schema the rest of the program expects. The version reached is stored in the database itself, in
 * SQLite's user_version, and decides which scripts still have to run. The scripts also carry rules
 * that repositories rely on, such as unique indexes, CHECK constraints and cascading deletes, so a
 * change to one of those can change what a repository method does.
 */
#include "store/Database.h"

#include <stdexcept>

namespace zibo::store {

namespace {

// Each entry moves the schema to its version; never edit a shipped entry, append the next
// number. A database records the last version it reached, so the numbers of shipped entries
// never change.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  email_verified_at TEXT,
  profile_photo_path TEXT NOT NULL DEFAULT '',
  color TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'online',
  about TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  company TEXT NOT NULL DEFAULT '',
  language TEXT,
  last_enterprise_id INTEGER REFERENCES enterprises(id) ON DELETE SET NULL,
  current_enterprise_id INTEGER REFERENCES enterprises(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE access_tokens (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX access_tokens_user ON access_tokens(user_id);

-- E-mail verification codes, sign-in links and password resets; only hashes are kept.
CREATE TABLE one_time_codes (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('email_verification', 'sign_in_link', 'password_reset')),
  code_hash TEXT NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX one_time_codes_user ON one_time_codes(user_id, purpose);
CREATE INDEX one_time_codes_hash ON one_time_codes(code_hash);

CREATE TABLE enterprises (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  photo TEXT NOT NULL DEFAULT '',
  color TEXT NOT NULL DEFAULT '',
  links TEXT NOT NULL DEFAULT '',
  user_id INTEGER NOT NULL REFERENCES users(id),
  deleted_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE enterprise_users (
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'manager', 'member')),
  icon_color TEXT NOT NULL DEFAULT '',
  is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (enterprise_id, user_id)
);
CREATE INDEX enterprise_users_user ON enterprise_users(user_id);

-- Workspaces of an enterprise and who may open them; the realtime authoriser reads these.
CREATE TABLE environments (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE environment_users (
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role_environment TEXT NOT NULL,
  PRIMARY KEY (environment_id, user_id)
);
)sql"},
    {2, R"sql(
-- Desktop releases offered to installed apps, and each platform's signed update archive.
CREATE TABLE desktop_releases (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  version TEXT NOT NULL UNIQUE,
  notes TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'published', 'archived')),
  is_critical INTEGER NOT NULL DEFAULT 0,
  published_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE desktop_release_assets (
  id INTEGER PRIMARY KEY,
  release_id INTEGER NOT NULL REFERENCES desktop_releases(id) ON DELETE CASCADE,
  target TEXT NOT NULL,
  url TEXT NOT NULL DEFAULT '',
  file_path TEXT NOT NULL DEFAULT '',
  signature TEXT NOT NULL,
  file_size INTEGER,
  created_at TEXT NOT NULL,
  UNIQUE (release_id, target)
);
)sql"},
    {3, R"sql(
-- The columns and stages of an environment, created with it (onboarding, the environments page).
ALTER TABLE environments ADD COLUMN photo TEXT NOT NULL DEFAULT '';
ALTER TABLE environments ADD COLUMN color TEXT NOT NULL DEFAULT '';
ALTER TABLE environments ADD COLUMN permission TEXT NOT NULL DEFAULT 'public';
ALTER TABLE environments ADD COLUMN user_id INTEGER REFERENCES users(id) ON DELETE SET NULL;
CREATE INDEX environments_enterprise ON environments(enterprise_id);

CREATE TABLE pipelines (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL DEFAULT '',
  photo TEXT NOT NULL DEFAULT '',
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX pipelines_environment ON pipelines(environment_id, sort);

CREATE INDEX enterprises_deleted ON enterprises(deleted_at);

-- Invitations to join an enterprise: by e-mail (only that address may accept) or an open link.
-- The link's token is kept only as a hash; `uuid` names the invitation in lists.
CREATE TABLE enterprise_invitations (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  token_hash TEXT NOT NULL UNIQUE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  email TEXT COLLATE NOCASE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'manager', 'member')),
  status TEXT NOT NULL DEFAULT 'pending'
    CHECK (status IN ('pending', 'accepted', 'cancelled', 'revoked', 'expired')),
  sender_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  accepted_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX enterprise_invitations_enterprise ON enterprise_invitations(enterprise_id, status);
CREATE INDEX enterprise_invitations_email ON enterprise_invitations(email, status);
CREATE UNIQUE INDEX enterprise_invitations_one_pending
  ON enterprise_invitations(enterprise_id, email) WHERE status = 'pending' AND email IS NOT NULL;

-- Connections between two enterprises, the invitations that start them (sent to the other
-- owner's address), and the members each side shares.
CREATE TABLE enterprise_connection_invites (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  sender_enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  sent_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  email TEXT NOT NULL COLLATE NOCASE,
  status TEXT NOT NULL DEFAULT 'pending'
    CHECK (status IN ('pending', 'accepted', 'rejected', 'cancelled', 'expired')),
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX enterprise_connection_invites_email ON enterprise_connection_invites(email, status);
CREATE UNIQUE INDEX enterprise_connection_invites_one_pending
  ON enterprise_connection_invites(sender_enterprise_id, email) WHERE status = 'pending';

CREATE TABLE enterprise_connections (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  enterprise_a_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  enterprise_b_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  created_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  CHECK (enterprise_a_id < enterprise_b_id),
  UNIQUE (enterprise_a_id, enterprise_b_id)
);
CREATE INDEX enterprise_connections_b ON enterprise_connections(enterprise_b_id);

CREATE TABLE enterprise_connection_users (
  connection_id INTEGER NOT NULL REFERENCES enterprise_connections(id) ON DELETE CASCADE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (connection_id, user_id)
);

-- A new account's first-run wizard: the enterprise it sets up and where each step stands.
CREATE TABLE onboardings (
  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  enterprise_id INTEGER REFERENCES enterprises(id) ON DELETE SET NULL,
  enterprise_step TEXT NOT NULL DEFAULT 'pending' CHECK (enterprise_step IN ('pending', 'completed', 'ignore')),
  invite_step TEXT NOT NULL DEFAULT 'pending' CHECK (invite_step IN ('pending', 'completed', 'ignore')),
  environment_step TEXT NOT NULL DEFAULT 'pending' CHECK (environment_step IN ('pending', 'completed', 'ignore')),
  connection_invite_uuid TEXT,
  completed_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
)sql"},
    {4, R"sql(
-- Team chats of an enterprise: channels (public or private), direct chats between two
-- members, and one chat per environment.
CREATE TABLE chats (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('channel', 'direct', 'environment')),
  name TEXT NOT NULL DEFAULT '',
  description TEXT,
  visibility TEXT NOT NULL DEFAULT 'public' CHECK (visibility IN ('public', 'private')),
  only_admins_can_post INTEGER NOT NULL DEFAULT 0,
  color TEXT NOT NULL DEFAULT '',
  photo TEXT NOT NULL DEFAULT '',
  environment_id INTEGER UNIQUE REFERENCES environments(id) ON DELETE CASCADE,
  -- "<lower user id>:<higher user id>" for direct chats, so that a pair has one chat.
  direct_key TEXT,
  created_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (enterprise_id, direct_key)
);
CREATE INDEX chats_enterprise ON chats(enterprise_id, kind);

-- Who takes part in a chat, with their role and their own view of it.
CREATE TABLE chat_participants (
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL DEFAULT 'member' CHECK (role IN ('owner', 'admin', 'member')),
  is_favorite INTEGER NOT NULL DEFAULT 0,
  is_listed INTEGER NOT NULL DEFAULT 1,
  unread_messages INTEGER NOT NULL DEFAULT 0,
  last_read_message_id INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (chat_id, user_id)
);
CREATE INDEX chat_participants_user ON chat_participants(user_id, chat_id);

CREATE TABLE chat_messages (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  text TEXT NOT NULL DEFAULT '',
  sent_at TEXT NOT NULL,
  edited_at TEXT,
  deleted_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX chat_messages_chat ON chat_messages(chat_id, id);

-- The sidebar arrangement each user keeps per enterprise, stored whole as JSON.
CREATE TABLE chat_styles (
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  style TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (enterprise_id, user_id)
);
)sql"},
    {5, R"sql(
-- What happened that concerns one person (a mention, an invitation, a new role), listed in
-- their notification centre. `enterprise_id` is the enterprise whose list shows it; none
-- means every list of the user (an invitation to an enterprise they are not part of yet).
-- `context` holds the texts and the in-app route as JSON.
CREATE TABLE notifications (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  enterprise_id INTEGER REFERENCES enterprises(id) ON DELETE CASCADE,
  notification_type TEXT NOT NULL,
  context TEXT NOT NULL,
  chat_id INTEGER REFERENCES chats(id) ON DELETE SET NULL,
  environment_id INTEGER REFERENCES environments(id) ON DELETE SET NULL,
  is_invite INTEGER NOT NULL DEFAULT 0,
  verified_at TEXT,
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, archived_at, id);

-- What each person wants to hear from an enterprise, and when: the settings as one JSON
-- object, and the in-app switch apart because it is flipped on its own.
CREATE TABLE notification_preferences (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  settings TEXT NOT NULL DEFAULT '{}',
  in_app INTEGER NOT NULL DEFAULT 1,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, enterprise_id)
);
)sql"},
    {6, R"sql(
-- Messages: their kind, what they answer, the sender's nonce that makes a retried send
-- return the first message, and the structured parts of system, webhook and forwarded
-- messages and of mentions (JSON).
ALTER TABLE chat_messages ADD COLUMN kind TEXT NOT NULL DEFAULT 'message' CHECK (kind IN ('message', 'system', 'webhook'));
ALTER TABLE chat_messages ADD COLUMN parent_id INTEGER REFERENCES chat_messages(id) ON DELETE SET NULL;
ALTER TABLE chat_messages ADD COLUMN nonce TEXT;
ALTER TABLE chat_messages ADD COLUMN system TEXT;
ALTER TABLE chat_messages ADD COLUMN webhook TEXT;
ALTER TABLE chat_messages ADD COLUMN forwarded TEXT;
ALTER TABLE chat_messages ADD COLUMN mentions TEXT;
CREATE UNIQUE INDEX chat_messages_nonce ON chat_messages(chat_id, user_id, nonce) WHERE nonce IS NOT NULL;

-- Attachments of messages: their own media and audio, and those they pass on as a forward.
CREATE TABLE chat_message_files (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  message_id INTEGER NOT NULL REFERENCES chat_messages(id) ON DELETE CASCADE,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('media', 'audio', 'forwarded_media', 'forwarded_audio')),
  position INTEGER NOT NULL,
  path TEXT NOT NULL,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  duration INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX chat_message_files_message ON chat_message_files(message_id, position);
CREATE INDEX chat_message_files_chat ON chat_message_files(chat_id, id);

CREATE TABLE chat_message_reactions (
  message_id INTEGER NOT NULL REFERENCES chat_messages(id) ON DELETE CASCADE,
  emoji TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (message_id, emoji, user_id)
);
)sql"},
    {7, R"sql(
-- The incoming webhook of a channel. Its URL carries a secret of which only the hash is
-- kept; `token_hint` is the secret's end, to tell masked URLs apart.
CREATE TABLE chat_webhooks (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  chat_id INTEGER NOT NULL UNIQUE REFERENCES chats(id) ON DELETE CASCADE,
  name TEXT,
  active INTEGER NOT NULL DEFAULT 1,
  token_hash TEXT NOT NULL UNIQUE,
  token_hint TEXT NOT NULL,
  created_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  last_used_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

-- Channel names are told apart without regard to case within an enterprise.
CREATE INDEX chats_channel_name ON chats(enterprise_id, name COLLATE NOCASE) WHERE kind = 'channel';

-- Full-text index of message text, kept in step with chat_messages by triggers, so that any
-- code that writes messages keeps search current. Accents are folded: "reuniao" finds "reunião".
CREATE VIRTUAL TABLE chat_messages_fts USING fts5(
  text, content = 'chat_messages', content_rowid = 'id', tokenize = 'unicode61 remove_diacritics 2'
);
INSERT INTO chat_messages_fts (rowid, text) SELECT id, text FROM chat_messages;
CREATE TRIGGER chat_messages_fts_insert AFTER INSERT ON chat_messages BEGIN
  INSERT INTO chat_messages_fts (rowid, text) VALUES (new.id, new.text);
END;
CREATE TRIGGER chat_messages_fts_delete AFTER DELETE ON chat_messages BEGIN
  INSERT INTO chat_messages_fts (chat_messages_fts, rowid, text) VALUES ('delete', old.id, old.text);
END;
CREATE TRIGGER chat_messages_fts_update AFTER UPDATE OF text ON chat_messages BEGIN
  INSERT INTO chat_messages_fts (chat_messages_fts, rowid, text) VALUES ('delete', old.id, old.text);
  INSERT INTO chat_messages_fts (rowid, text) VALUES (new.id, new.text);
END;
)sql"},
    {8, R"sql(
-- Messages their authors scheduled for later: sent as the author at `scheduled_at` (UTC),
-- then `sent` with the message made; `failed` with the reason when the chat no longer took
-- them. Their files are stored when scheduled and become the message's when it is sent.
CREATE TABLE chat_scheduled_messages (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  text TEXT NOT NULL DEFAULT '',
  parent_id INTEGER REFERENCES chat_messages(id) ON DELETE SET NULL,
  mentions TEXT,
  scheduled_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'sent', 'failed')),
  failure_reason TEXT,
  message_id INTEGER REFERENCES chat_messages(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX chat_scheduled_messages_due ON chat_scheduled_messages(scheduled_at) WHERE status = 'pending';
CREATE INDEX chat_scheduled_messages_author ON chat_scheduled_messages(user_id, chat_id);

CREATE TABLE chat_scheduled_message_files (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  scheduled_message_id INTEGER NOT NULL REFERENCES chat_scheduled_messages(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('media', 'audio')),
  position INTEGER NOT NULL,
  path TEXT NOT NULL,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  duration INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX chat_scheduled_message_files_message ON chat_scheduled_message_files(scheduled_message_id, position);
)sql"},
    {9, R"sql(
-- Guests from connected enterprises: the enterprise that shares the participant with the
-- chat's own enterprise; null for that enterprise's own members.
ALTER TABLE chat_participants ADD COLUMN origin_enterprise_id INTEGER REFERENCES enterprises(id) ON DELETE CASCADE;
CREATE INDEX chat_participants_guests ON chat_participants(chat_id) WHERE origin_enterprise_id IS NOT NULL;
CREATE INDEX chat_participants_guest_user ON chat_participants(user_id, origin_enterprise_id)
  WHERE origin_enterprise_id IS NOT NULL;
-- The people partner enterprises share with an enterprise, found from either side.
CREATE INDEX enterprise_connection_users_user ON enterprise_connection_users(user_id, enterprise_id);
)sql"},
    {10, R"sql(
-- Environments: member-only mode (members see only the items they may view) and the trash
-- (a deleted environment keeps its rows until it is restored or purged).
ALTER TABLE environments ADD COLUMN only_member INTEGER NOT NULL DEFAULT 0;
ALTER TABLE environments ADD COLUMN deleted_at TEXT;
CREATE INDEX environments_live ON environments(enterprise_id) WHERE deleted_at IS NULL;

-- Each member's own way of opening cards ("sidebar", "modal", "full") and attachment
-- thumbnails ("P", "M", "G") in the environment; null is the default.
ALTER TABLE environment_users ADD COLUMN card_painel_size TEXT;
ALTER TABLE environment_users ADD COLUMN annex_grid_size TEXT;
ALTER TABLE environment_users ADD COLUMN created_at TEXT NOT NULL DEFAULT '';
ALTER TABLE environment_users ADD COLUMN updated_at TEXT NOT NULL DEFAULT '';
CREATE INDEX environment_users_user ON environment_users(user_id, environment_id);

-- Where each card field shows: on the board tile and in the detail, one of them, or neither.
-- A field without a row shows in both.
CREATE TABLE environment_field_visibility (
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  field TEXT NOT NULL,
  view_option TEXT NOT NULL CHECK (view_option IN ('BOTH', 'CARD', 'DETAIL', 'NONE')),
  updated_at TEXT NOT NULL,
  PRIMARY KEY (environment_id, field)
);

-- The views an environment offers: all_view_id 1 the board (every environment has it),
-- 2 the list, 3 the calendar, 4 the charts.
CREATE TABLE environment_views (
  id INTEGER PRIMARY KEY,
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  all_view_id INTEGER NOT NULL CHECK (all_view_id BETWEEN 1 AND 4),
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (environment_id, all_view_id)
);
INSERT INTO environment_views (environment_id, all_view_id, user_id, created_at, updated_at)
  SELECT id, 1, user_id, created_at, created_at FROM environments;

-- Each person's own arrangement of an enterprise's environments: folders nested by parent,
-- the folder that holds an environment (none: the root), favourites, and the sidebar's
-- order and open folders stored whole as JSON.
CREATE TABLE environment_folders (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  parent_id INTEGER REFERENCES environment_folders(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  emoji TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX environment_folders_owner ON environment_folders(enterprise_id, user_id);
CREATE INDEX environment_folders_parent ON environment_folders(parent_id);

CREATE TABLE environment_folder_items (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  folder_id INTEGER NOT NULL REFERENCES environment_folders(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, environment_id)
);
CREATE INDEX environment_folder_items_folder ON environment_folder_items(folder_id);

CREATE TABLE environment_favorites (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  environment_id INTEGER NOT NULL REFERENCES environments(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (user_id, environment_id)
);

CREATE TABLE environment_sidebar_styles (
  enterprise_id INTEGER NOT NULL REFERENCES enterprises(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  style TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (enterprise_id, user_id)
);
)sql"},
};

}  // namespace

// Creates the database file when it does not exist, but not the directory around it. Opening,
// configuring and migrating all report failure by throwing, so no caller gets a Database whose
// setup stopped halfway. The order in the body matters: the connection settings come before
// migrate(), because SQLite ignores a change of foreign_keys inside a transaction and refuses to
// switch journal mode there, and the migrations run in one.
Database::Database(const std::string& path)
    // Only the event-loop thread uses the connection, so SQLite need not lock it for every call.
    : db_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX) {
  // Waits up to 5000 milliseconds, that is 5 seconds, for a lock held by another connection before
  // the statement fails as busy. It is set first because the switch to WAL and the migrations may
  // themselves meet a lock. The wait blocks the calling thread, so a larger value would also mean
  // a longer possible pause for whatever else that thread serves.
  db_.setBusyTimeout(5000);
  db_.exec("PRAGMA journal_mode = WAL");
  // In WAL mode this setting syncs at checkpoints rather than at each commit, which makes small
  // writes much cheaper. A power failure may therefore lose the latest commits but does not
  // corrupt the database, and a crash of the process alone loses none. Unlike the journal mode, it
  // belongs to the connection and must be set on each open.
  db_.exec("PRAGMA synchronous = NORMAL");
  // Enforcement is a setting of the connection and is normally off in SQLite, so each open has to
  // ask for it. Without it the REFERENCES clauses would be accepted but do nothing: deleting a
  // connection would leave its sharing rows behind, and deleting a user would leave sent_by
  // pointing at a missing row. It is also on while migrations run, where dropping a parent table
  // deletes its rows first and so triggers their cascades. A script cannot turn it off, since it
  // runs inside a transaction.
  db_.exec("PRAGMA foreign_keys = ON");
  // Comes last so that the scripts run with the settings above. An exception here leaves the
  // constructor, which closes the connection again, and the file keeps the schema version it had
  // before.
  migrate();
}

// Reads the number from the database on each call instead of remembering it. After construction it
// equals the last entry of the migration list, which is 10 with the entries above.
int Database::schemaVersion() { return db_.execAndGet("PRAGMA user_version").getInt(); }

// Gives code outside this source file a view of the list, which is otherwise local to it. Nothing
// is copied, and the span stays valid for the whole run because the array has static storage.
// Because applyMigrations accepts any span numbered from 1, a leading part also works:
// schemaMigrations().first(3) would bring an empty database to version 3, from which the full list
// can then take it further.
std::span<const Migration> schemaMigrations() { return kMigrations; }

// Works on the connection and list it is given, without touching a Database object. It checks the
// numbering, compares the stored version with the list, and runs what lies between them. With ten
// entries, a new file at version 0 gets all ten, a file at 7 gets 8, 9 and 10, one at 10 is left
// alone, and one at 11 is refused. The caller must not have a transaction open on the connection,
// since this function begins its own and SQLite does not nest them.
void applyMigrations(SQLite::Database& db, std::span<const Migration> migrations) {
  // The code below treats a version as a position in the list, so entry i must carry the number i
  // + 1. A gap, a repeated number or a wrong order would make it skip a script or run the wrong
  // one. If the third entry were numbered 4, this throws "migration 3 is numbered 4". The check
  // comes before the database is read, so a misnumbered list fails on every start, even when the
  // file is already up to date. It is a logic_error because the mistake lies in the program, not
  // in the data.
  for (std::size_t i = 0; i < migrations.size(); ++i)
    if (migrations[i].version != static_cast<int>(i) + 1)
      throw std::logic_error("migration " + std::to_string(i + 1) + " is numbered " +
                             std::to_string(migrations[i].version));
  // SQLite keeps this integer in the file header and reports 0 for a database where it was never
  // set. A new file therefore starts before the first entry, with no special case for creating the
  // schema.
  const int current = db.execAndGet("PRAGMA user_version").getInt();
  // Happens when an older build opens a file that a later one has already migrated. There are no
  // scripts for going back, so the function stops here rather than let the program run on tables
  // it does not know. The size is cast to int so that the comparison stays between signed numbers.
  if (current > static_cast<int>(migrations.size()))
    throw std::runtime_error("the database's schema (version " + std::to_string(current) +
                             ") is newer than this service knows");
  // The usual case on a restart. Leaving here avoids a write transaction that would only store the
  // same version again, and so avoids waiting for another connection's write lock.
  if (current == static_cast<int>(migrations.size())) return;
  // A failure anywhere leaves the file as it was, never between two versions.
  SQLite::Transaction transaction(db);
  // Version n sits at index n - 1, so skipping the first current entries starts at the next one:
  // from version 7 the loop begins at index 7, which is version 8. Order matters because scripts
  // build on earlier ones, as entry 9 adds a column to the chat_participants table of entry 4.
  // Each exec runs all the statements of a script. A script must not begin or commit a transaction
  // itself, and a NOT NULL column added to an existing table needs a non-null default for the rows
  // already there.
  for (const auto& migration : migrations.subspan(static_cast<std::size_t>(current))) db.exec(migration.statements);
  db.exec("PRAGMA user_version = " + std::to_string(migrations.size()));
  // Until this call nothing is permanent. If a script throws, the Transaction object is destroyed
  // without a commit and rolls back all the scripts of this run, including those that had
  // succeeded. Going from 7 to 10 with an error in 10 therefore leaves the file at 7, not at 9.
  transaction.commit();
}

// Joins the connection this object owns to the built-in list. The work stays in the free function
// so that it can also run with another connection or another list.
void Database::migrate() { applyMigrations(db_, schemaMigrations()); }

}  // namespace zibo::store
